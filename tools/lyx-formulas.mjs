// Builds src/editor/mathcore/fixtures/lyx-display-formulas.json: every
// distinct displayed formula of the LyX documents Debian's lyx-common ships
// (under /usr/share/lyx), with the math macros its document defines, as the
// corpus for the formula reader's round trip. Run: node tools/lyx-formulas.mjs
import fs from "node:fs";
import path from "node:path";
import { newcommandMacros } from "./tex-source.mjs";

const base = process.argv[2] ?? "/usr/share/lyx";
const out = path.resolve(path.dirname(new URL(import.meta.url).pathname),
  "../src/editor/mathcore/fixtures/lyx-display-formulas.json");

function* lyxFiles(dir) {
  for (const e of fs.readdirSync(dir, { withFileTypes: true }).sort((a, b) => (a.name < b.name ? -1 : 1))) {
    const p = path.join(dir, e.name);
    if (e.isDirectory() && !e.isSymbolicLink()) yield* lyxFiles(p);
    else if (e.isFile() && e.name.endsWith(".lyx")) yield p;
  }
}


// The content of a displayed formula as a document's formula keeps it:
// \[ \] and equation environments stripped, labels left to the document.
function displayText(body) {
  let t = body.trim();
  if (t.startsWith("\\[") && t.endsWith("\\]")) t = t.slice(2, -2);
  else {
    const m = /^\\begin\{(equation\*?)\}([\s\S]*)\\end\{\1\}$/.exec(t);
    if (m) t = m[2];
    else if (!t.startsWith("\\begin{")) return null;
  }
  return t.replace(/\\label\{[^}]*\}/g, "").trim();
}

const seen = new Set();
const formulas = [];
for (const file of lyxFiles(base)) {
  const text = fs.readFileSync(file, "utf8");
  const lines = text.split("\n");
  const macroText = [];
  const bodies = [];
  for (let i = 0; i < lines.length; i++) {
    const macro = lines[i].startsWith("\\begin_inset FormulaMacro");
    const formula = lines[i] === "\\begin_inset Formula " || lines[i] === "\\begin_inset Formula";
    if (!macro && !formula) continue;
    const body = [];
    for (i++; i < lines.length && lines[i] !== "\\end_inset"; i++) body.push(lines[i]);
    if (macro) macroText.push(body.join("\n"));
    else bodies.push(body.join("\n"));
  }
  const macros = newcommandMacros(macroText.join("\n"));
  for (const b of bodies) {
    const tex = displayText(b);
    if (!tex || seen.has(tex)) continue;
    seen.add(tex);
    const entry = { file: path.relative(base, file), tex };
    const used = Object.fromEntries(Object.entries(macros).filter(([k]) => new RegExp("\\" + k + "(?![A-Za-z])").test(tex)));
    if (Object.keys(used).length) entry.macros = used;
    formulas.push(entry);
  }
}
fs.mkdirSync(path.dirname(out), { recursive: true });
fs.writeFileSync(out, JSON.stringify(formulas, null, 1) + "\n");
console.log(formulas.length + " formulas written to " + path.relative(process.cwd(), out));
