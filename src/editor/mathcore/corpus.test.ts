// Reading then writing the displayed formulas of real documents (the LyX
// documents Debian ships; tools/lyx-formulas.mjs extracts them) must give
// formulas the renderer draws the same.
import fs from "node:fs";
import katex from "katex";
import { describe, expect, it } from "vitest";
import { parseFormula } from "./parse";
import { writeFormula } from "./write";

interface Sample { file: string; tex: string; macros?: Record<string, string> }
const samples: Sample[] = JSON.parse(fs.readFileSync(new URL("./fixtures/lyx-display-formulas.json", import.meta.url), "utf8"));

// The renderer macros of the editor that these formulas reach.
const editorMacros: Record<string, string> = {
  "\\ensuremath": "\\text{\\htmlClass{math-in-text}{$#1$}}",
  "\\mbox": "\\text{#1}",
  "\\hbox": "\\text{#1}",
};

function render(tex: string, macros?: Record<string, string>): string {
  return katex.renderToString(tex, {
    throwOnError: false, displayMode: true, strict: false, output: "html",
    trust: (c) => c.command === "\\htmlClass" || c.command === "\\htmlData",
    macros: { ...editorMacros, ...macros },
  });
}

interface El { tag: string; attrs: string; kids: (El | string)[] }

function parseHtml(html: string): El {
  const root: El = { tag: "", attrs: "", kids: [] };
  const stack = [root];
  for (const m of html.matchAll(/<(\/?)([a-z]+)([^>]*?)(\/?)>|([^<]+)/g)) {
    const top = stack[stack.length - 1];
    if (m[5] !== undefined) { top.kids.push(m[5]); continue; }
    if (m[1]) { stack.pop(); continue; }
    const el: El = { tag: m[2], attrs: m[3], kids: [] };
    top.kids.push(el);
    if (!m[4]) stack.push(el);
  }
  return root;
}

// An ordinary group around a single ordinary atom (`x^{2}` beside `x^2`,
// `\cal{R}` beside `\cal R`) adds a wrapper element and draws nothing more.
function unwrap(el: El): string {
  let e = el;
  while (e.tag === "span" && / class="mord( mtight)?"$/.test(e.attrs) && e.kids.length === 1 &&
    typeof e.kids[0] !== "string" && / class="mord/.test(e.kids[0].attrs)) e = e.kids[0];
  return e.tag ? `<${e.tag}${e.attrs}>${e.kids.map((k) => (typeof k === "string" ? k : unwrap(k))).join("")}</${e.tag}>` :
    e.kids.map((k) => (typeof k === "string" ? k : unwrap(k))).join("");
}

const drawing = (tex: string, macros?: Record<string, string>) => unwrap(parseHtml(render(tex, macros)));

// Formulas whose drawing changes, found by what they contain, with the reason.
const knownDifferences: { has: RegExp; why: string }[] = [
  { has: /\^\{\}/, why: "an empty superscript is written as an explicit placeholder" },
  { has: /\\textrm\{\\Large\\maltese/, why: "a symbol command inside text is kept as mathematics in \\ensuremath" },
];

describe("the formulas of real documents", () => {
  const drawn = samples.filter((s) => !render(s.tex, s.macros).includes("katex-error"));

  it("are mostly drawn by the renderer at all", () => {
    expect(drawn.length).toBeGreaterThan(samples.length * 0.7);
  });

  it.each(drawn.map((s) => [s.file, s]))("%s draws the same after reading and writing", (_file, s) => {
    const written = writeFormula(parseFormula(s.tex));
    const same = drawing(written, s.macros) === drawing(s.tex, s.macros);
    const known = knownDifferences.find((k) => k.has.test(s.tex));
    if (known) expect(same, known.why + ": " + written).toBe(false);
    else expect(same, written).toBe(true);
  });

  it.each(samples.map((s) => [s.file, s.tex]))("%s is written the same a second time", (_file, tex) => {
    const once = writeFormula(parseFormula(tex));
    expect(writeFormula(parseFormula(once))).toBe(once);
  });
});
