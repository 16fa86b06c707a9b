// Builds src/editor/export/namedMacros.ts: the maths macros the formula
// renderer (KaTeX) knows and LaTeX does not, with the definitions LaTeX
// gets for them. A definition is taken from KaTeX's own macro source where
// it is plain LaTeX once KaTeX's HTML-or-MathML switch and colour syntax are
// undone; the rest are written here by hand.
//   node tools/export/named-macros.mjs
import { readFileSync, writeFileSync } from "node:fs";

const names = [
  "N", "R", "Z", "natnums", "reals", "Reals", "Complex", "cnums", "alef", "alefsym", "empty", "isin", "infin", "plusmn",
  "sub", "sube", "supe", "exist", "harr", "hArr", "Harr", "lrarr", "Lrarr", "lrArr", "rarr", "Rarr", "rArr", "larr", "Larr",
  "lArr", "uarr", "Uarr", "uArr", "darr", "Darr", "dArr", "image", "real", "weierp", "clubs", "diamonds", "hearts", "spades",
  "bull", "ang", "thetasym", "sdot", "Dagger", "omicron", "Alpha", "Beta", "Epsilon", "Zeta", "Eta", "Iota", "Kappa", "Mu",
  "Nu", "Omicron", "Rho", "Tau", "Chi", "gray", "blue", ...range("blue", "A", "E"), ...range("gold", "A", "E"),
  ...range("gray", "A", "I"), "green", ...range("green", "A", "E"), "kaBlue", "kaGreen", ...range("maroon", "A", "E"),
  ...range("mint", "A", "C"), "orange", "pink", "purple", ...range("purple", "A", "E"), "red", ...range("red", "A", "E"),
  ...range("teal", "A", "E"), "bra", "ket", "braket", "Bra", "Ket", "Braket", "set", "Set", "argmax", "argmin", "plim",
  "tg", "ctg", "cotg", "cosec", "arctg", "arcctg", "sh", "ch", "cth", "coloncolon", "coloncolonapprox", "coloncolonequals",
  "coloncolonminus", "coloncolonsim", "colonequals", "colonminus", "equalscolon", "equalscoloncolon", "minuscolon",
  "minuscoloncolon", "approxcolon", "approxcoloncolon", "simcolon", "simcoloncolon", "ratio", "dotsx", "rang", "sect",
  "degree", "gt", "lt", "rparen", "varvdots", "notni", "minuso", "lBrace", "rBrace", "imageof", "origof", "oiiint",
  "varcoppa", "KaTeX", "angl", "angln", "phase", "Overrightarrow", "overleftharpoon", "overrightharpoon", "overgroup",
  "undergroup", "overlinesegment", "underlinesegment", "utilde", "widecheck", "mathsfit", "htmlClass", "htmlId",
  "htmlStyle", "htmlData", "href", "url", "xlongequal", "xtwoheadrightarrow", "xtwoheadleftarrow", "xrightleftarrows",
  "xtofrom", "xrightequilibrium", "xleftequilibrium",
];

function range(stem, from, to) {
  const out = [];
  for (let c = from.charCodeAt(0); c <= to.charCodeAt(0); c++) out.push(stem + String.fromCharCode(c));
  return out;
}

const arrowOver = (arrow) => `[2][]{\\mathrel{\\overset{#2}{\\underset{#1}{${arrow}}}}}`;
const operator = (name) => `\\operatorname{${name}}`;

// Written here: KaTeX draws these with functions of its own, or with
// syntax only it reads.
const byHand = {
  ang: "\\angle",
  omicron: "\\mathnormal{o}",
  tg: operator("tg"), ctg: operator("ctg"), cotg: operator("cotg"), cosec: operator("cosec"),
  arctg: operator("arctg"), arcctg: operator("arcctg"), sh: operator("sh"), ch: operator("ch"), cth: operator("cth"),
  degree: "\\ensuremath{{}^{\\circ}}",
  gt: ">", lt: "<", rparen: ")",
  varvdots: "\\vdots",
  minuso: "\\mathbin{\\ominus}",
  imageof: "\\mathrel{\\circ\\mkern-3mu\\relbar\\mkern-3mu\\bullet}",
  origof: "\\mathrel{\\bullet\\mkern-3mu\\relbar\\mkern-3mu\\circ}",
  oiiint: "\\mathop{\\iiint\\mkern-28mu\\bigcirc\\mkern8mu}\\nolimits",
  varcoppa: "\\mathord{\\text{\\char\"03D9}}",
  KaTeX: "\\textrm{K\\kern-.17em\\raisebox{.4ex}{\\scriptsize A}\\kern-.15em\\TeX}",
  angl: "[1]{\\mathord{\\overline{#1\\,}\\rvert}}",
  phase: "[1]{\\mathord{\\angle\\underline{#1}}}",
  Overrightarrow: "[1]{\\overset{\\Rightarrow}{#1}}",
  overleftharpoon: "[1]{\\overset{\\leftharpoonup}{#1}}",
  overrightharpoon: "[1]{\\overset{\\rightharpoonup}{#1}}",
  overgroup: "[1]{\\overset{\\frown}{#1}}",
  undergroup: "[1]{\\underset{\\smile}{#1}}",
  overlinesegment: "[1]{\\overline{#1}}",
  underlinesegment: "[1]{\\underline{#1}}",
  utilde: "[1]{\\underset{\\sim}{#1}}",
  widecheck: "[1]{\\check{#1}}",
  mathsfit: "[1]{\\text{\\sffamily\\itshape #1}}",
  htmlClass: "[2]{#2}", htmlId: "[2]{#2}", htmlStyle: "[2]{#2}", htmlData: "[2]{#2}",
  href: "[2]{#2}",
  url: "[1]{\\texttt{#1}}",
  xlongequal: arrowOver("\\Relbar\\joinrel\\Relbar\\joinrel\\Relbar"),
  xtwoheadrightarrow: arrowOver("\\twoheadrightarrow"),
  xtwoheadleftarrow: arrowOver("\\twoheadleftarrow"),
  xrightleftarrows: arrowOver("\\rightleftarrows"),
  xtofrom: arrowOver("\\rightleftarrows"),
  xrightequilibrium: arrowOver("\\rightleftharpoons"),
  xleftequilibrium: arrowOver("\\leftrightharpoons"),
  Braket: "[1]{\\left\\langle #1\\right\\rangle}",
  set: "[1]{\\{\\,#1\\,\\}}",
  Set: "[1]{\\left\\{\\:#1\\:\\right\\}}",
};

const source = readFileSync(new URL("../../node_modules/katex/src/macros.ts", import.meta.url), "utf8");
const katex = new Map();
const literal = /"(?:[^"\\]|\\.)*"/y;
for (const m of source.matchAll(/defineMacro\("\\\\(\w+)",\s*/g)) {
  let at = m.index + m[0].length;
  const pieces = [];
  for (;;) {
    literal.lastIndex = at;
    const lit = literal.exec(source);
    if (!lit) break;
    // A JavaScript string literal; "\\m" (a needless escape) is read as JavaScript reads it.
    pieces.push(JSON.parse(lit[0].replace(/\\(.)/g, (all, c) => ('"\\/bfnrtu'.includes(c) ? all : c))));
    at = literal.lastIndex;
    const plus = /^\s*\+\s*/.exec(source.slice(at));
    if (!plus) break;
    at += plus[0].length;
  }
  if (pieces.length && /^\s*\)/.test(source.slice(at)) && !katex.has(m[1])) katex.set(m[1], pieces.join(""));
}

/// The first argument of every `\html@mathml{…}{…}`: what LaTeX draws.
function htmlSide(tex) {
  const key = "\\html@mathml{";
  let at;
  while ((at = tex.indexOf(key)) >= 0) {
    const group = (open) => {
      let depth = 0;
      for (let i = open; i < tex.length; i++) {
        if (tex[i] === "\\") { i++; continue; }
        if (tex[i] === "{") depth++;
        else if (tex[i] === "}" && --depth === 0) return i + 1;
      }
      throw new Error("unbalanced " + tex);
    };
    const firstEnd = group(at + key.length - 1);
    const secondEnd = group(firstEnd);
    tex = tex.slice(0, at) + tex.slice(at + key.length, firstEnd - 1) + tex.slice(secondEnd);
  }
  return tex;
}

function fromKatex(tex) {
  let out = htmlSide(tex).replace(/\\textcolor\{##([0-9a-fA-F]{6})\}/g, (_, hex) => `\\textcolor[HTML]{${hex.toUpperCase()}}`);
  out = out.replace(/##/g, "#");
  if (/@|\\char`|\\TextOrMath|\\kern\{/.test(out)) return null;
  const args = Math.max(0, ...[...out.matchAll(/#(\d)/g)].map((m) => Number(m[1])));
  return args ? `[${args}]{${out}}` : out;
}

const rows = names.map((name) => {
  const definition = byHand[name] ?? (katex.has(name) ? fromKatex(katex.get(name)) : null);
  if (definition === null) throw new Error(`no LaTeX definition for \\${name}`);
  return [name, definition];
});

const lines = rows.map(([n, d]) => `  [${JSON.stringify(n)}, ${JSON.stringify(d)}],`);
writeFileSync(
  new URL("../../src/editor/export/namedMacros.ts", import.meta.url),
  `// Generated by tools/export/named-macros.mjs from KaTeX's macro source; do not edit.
/// The maths macros the formula renderer knows and LaTeX does not, with
/// their LaTeX definitions: one that starts with "[" carries its argument
/// count and is written after the name as it stands, any other is braced.
export const namedMacros: readonly (readonly [string, string])[] = Object.freeze([
${lines.join("\n")}
]);
`,
);
console.log(`${rows.length} macros`);
