// Builds src/editor/mathcore/fixtures/tex-display-formulas.json: every
// distinct displayed formula of a few LaTeX documents that Debian's TeX Live
// packages ship as sources (the amsmath user's guide and the mathematics
// chapter of "The Not So Short Introduction", in translation, a review
// template's manual and two samples), with the math macros each document defines, as a second corpus
// for the formula reader's round trip beside LyX's. Displays are \[...\],
// $$...$$ and the display environments; examples inside verbatim are left
// out. Run: node tools/tex-formulas.mjs [root] (root: /usr/share/doc/texlive-doc)
import fs from "node:fs";
import path from "node:path";
import zlib from "node:zlib";
import { group, newcommandMacros } from "./tex-source.mjs";

const base = process.argv[2] ?? "/usr/share/doc/texlive-doc";
const out = path.resolve(path.dirname(new URL(import.meta.url).pathname),
  "../src/editor/mathcore/fixtures/tex-display-formulas.json");

// The documents, with the Debian package that ships each.
const documents = [
  "latex/amsldoc-vn/amsldoc-vi.tex.gz", // texlive-lang-other
  "latex/lshort-vietnamese/src/math.tex.gz", // texlive-lang-other
  "latex/lshort-persian/math.tex.gz", // texlive-lang-arabic
  "xelatex/zbmath-review-template/zb-manual.tex.gz", // texlive-xetex
  "xelatex/imsproc/sample-imsproc.tex", // texlive-xetex
  "latex/ntheorem-vn/src/example.tex.gz", // texlive-lang-other
];

function read(file) {
  const bytes = fs.readFileSync(file);
  return (file.endsWith(".gz") ? zlib.gunzipSync(bytes) : bytes).toString("utf8");
}

// Whether the character at i is escaped by an odd run of backslashes.
function escaped(s, i) {
  let n = 0;
  while (i - 1 - n >= 0 && s[i - 1 - n] === "\\") n++;
  return n % 2 === 1;
}

// Comments go, and so do verbatim blocks and \verb runs, which show LaTeX
// rather than typeset it.
function source(text) {
  const lines = text.split("\n").map((line) => {
    for (let i = 0; i < line.length; i++) if (line[i] === "%" && !escaped(line, i)) return line.slice(0, i);
    return line;
  });
  return lines.join("\n")
    .replace(/\\begin\{(verbatim\*?|Verbatim|lstlisting|alltt)\}[\s\S]*?\\end\{\1\}/g, "")
    .replace(/\\verb\*?([^A-Za-z\s])[^\n]*?\1/g, "");
}

// \newcommand{\name}[n]{body} and its relatives, and \DeclareMathOperator,
// as a renderer macro map.
function macrosOf(text) {
  const macros = newcommandMacros(text);
  for (const m of text.matchAll(/\\DeclareMathOperator(\*?)\s*\{\\([A-Za-z]+)\}\s*\{/g)) {
    const g = group(text, m.index + m[0].length - 1);
    if (g) macros["\\" + m[2]] = `\\operatorname${m[1]}{${g[0]}}`;
  }
  return macros;
}

const kept = "equation|equation\\*|displaymath";
const whole = "align|align\\*|gather|gather\\*|multline|multline\\*|flalign|flalign\\*|alignat|alignat\\*|eqnarray|eqnarray\\*";

// The displayed formulas of a document's text, as a document's formula
// keeps them: \[ \], $$ $$ and equation environments stripped, other
// display environments whole, labels left to the document.
function* displays(s) {
  const re = new RegExp(`\\\\begin\\{(${kept}|${whole})\\}|\\\\\\[|\\$\\$`, "g");
  for (let m; (m = re.exec(s)); ) {
    if (escaped(s, m.index)) continue;
    let body, end;
    if (m[0] === "\\[") {
      end = s.indexOf("\\]", re.lastIndex);
      while (end >= 0 && escaped(s, end)) end = s.indexOf("\\]", end + 1);
      if (end < 0) break;
      body = s.slice(re.lastIndex, end);
      end += 2;
    } else if (m[0] === "$$") {
      end = s.indexOf("$$", re.lastIndex);
      if (end < 0) break;
      body = s.slice(re.lastIndex, end);
      end += 2;
    } else {
      const close = `\\end{${m[1]}}`;
      end = s.indexOf(close, re.lastIndex);
      if (end < 0) break;
      body = new RegExp(`^(?:${kept})$`).test(m[1]) ? s.slice(re.lastIndex, end) : s.slice(m.index, end + close.length);
      end += close.length;
    }
    re.lastIndex = end;
    const tex = body.replace(/\\label\{[^}]*\}/g, "").trim();
    if (tex) yield tex;
  }
}

const seen = new Set();
const formulas = [];
for (const doc of documents) {
  const text = source(read(path.join(base, doc)));
  const macros = macrosOf(text);
  for (const tex of displays(text)) {
    if (seen.has(tex)) continue;
    seen.add(tex);
    const entry = { file: doc.replace(/\.gz$/, ""), tex };
    const used = Object.fromEntries(Object.entries(macros).filter(([k]) => new RegExp("\\" + k + "(?![A-Za-z])").test(tex)));
    if (Object.keys(used).length) entry.macros = used;
    formulas.push(entry);
  }
}
fs.mkdirSync(path.dirname(out), { recursive: true });
fs.writeFileSync(out, JSON.stringify(formulas, null, 1) + "\n");
console.log(formulas.length + " formulas written to " + path.relative(process.cwd(), out));
