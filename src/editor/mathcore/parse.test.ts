import { describe, expect, it } from "vitest";
import { isRelation, spacingClass } from "./atoms";
import { parseFormula } from "./parse";
import { writeFormula } from "./write";

const roundTrip = (tex: string) => writeFormula(parseFormula(tex));

describe("reading then writing", () => {
  it.each([
    ["x^2_3", "x_{3}^{2}"],
    ["x_3^2", "x_{3}^{2}"],
    ["\\frac{a}{}", "\\frac{a}{\\placeholder{}}"],
    ["\\frac12", "\\frac{1}{2}"],
    ["\\dfrac{a}{b}", "\\dfrac{a}{b}"],
    ["\\sqrt[3]{x}", "\\sqrt[3]{x}"],
    ["\\alpha b", "\\alpha b"],
    ["\\alpha+b", "\\alpha+b"],
    ["a \\over b", "\\frac{a}{b}"],
    ["{n \\choose k}+1", "{\\binom{n}{k}}+1"],
    ["\\pmatrix{1&0\\cr0&1}", "\\begin{pmatrix}1 & 0\\\\0 & 1\\end{pmatrix}"],
    ["\\sum_{\\substack{i<n\\\\j<m}}", "\\sum_{\\begin{subarray}{c}i<n\\\\j<m\\end{subarray}}"],
    ["\\left( x \\right.", "\\left(x\\right."],
    ["\\left\\langle a\\right\\rangle", "\\left\\langle a\\right\\rangle"],
    ["\\left( x", "\\left(x\\right."],
    ["\\bigl( x \\bigr)", "\\bigl(x\\bigr)"],
    ["\\Bigr\\rangle x", "\\Bigr\\rangle x"],
    ["\\big", "\\big."],
    ["\\sum\\limits_{i}", "\\sum\\limits_{i}"],
    ["\\hspace{1em}x", "\\hspace{1em}x"],
    ["\\kern -1.5em x", "\\kern-1.5em x"],
    ["\\rule{1pt}{2pt}", "\\rule{1pt}{2pt}"],
    ["\\tag*{3}", "\\tag*{3}"],
    ["\\begin{array}{c\\|c}a&b\\\\\\hline c&d\\\\\\hline\\end{array}", "\\begin{array}{c|c}a & b\\\\\\hline c & d\\\\\\hline \\end{array}"],
    ["\\begin{matrix}\\end{matrix}", "\\begin{matrix}\\end{matrix}"],
    ["\\begin{aligned}a&=b\\\\\\end{aligned}", "\\begin{aligned}a & =b\\end{aligned}"],
    ["\\text{a \\alpha b}", "\\text{a \\ensuremath{\\alpha}b}"],
    ["\\text{if $x>0$}", "\\text{if \\ensuremath{x>0}}"],
    ["\\text{caf\\'e \\textbackslash x}", "\\text{caf\\'e \\textbackslash x}"],
    ["\\text{x^{2} and 50\\%}", "\\text{x^{2} and 50\\%}"],
    ["\\textcolor{red}{x}", "\\textcolor{red}{x}"],
    ["\\xrightarrow[f]{g}", "\\xrightarrow[f]{g}"],
    ["\\mathbb R", "\\mathbb{R}"],
    ["(a+b)^2", "(a+b)^{2}"],
    ["\\langle a,b\\rangle", "\\langle a,b\\rangle"],
    ["|x|+|y|", "|x|+|y|"],
    ["#?+\\placeholder{}", "+"],
    ["{}^{14}C", "{}^{14}C"],
    ["a}b", "a}b"],
    ["a \\right) b", "a\\right) b"],
    ["\\backslash", "\\backslash"],
    ["\\%", "\\%"],
    ["x % note\n+1", "x+1"],
  ])("%s", (tex, want) => expect(roundTrip(tex)).toBe(want));
});

// Formulas of real documents that reading and writing once destroyed, in
// their smallest form, with what a person expects back.
describe("formulas once destroyed by reading and writing", () => {
  const withPair = { counts: new Map([["pair", 1]]), aliases: new Map<string, string>() };
  it.each([
    // a row break inside a braced group breaks no row of the formula
    ["\\sum_{i\\in K\\\\ i\\ne j} a_{ij}", "\\sum_{i\\in K\\\\i\\ne j}a_{ij}"],
    ["\\begin{pmatrix}a\\\\b\\end{pmatrix}_{\\substack{i\\\\j}}", "\\begin{pmatrix}a\\\\b\\end{pmatrix}_{\\begin{subarray}{c}i\\\\j\\end{subarray}}"],
    // the argument of a box the renderer reads as text is prose
    ["\\fbox{$x^2$}", "\\fbox{\\ensuremath{x^{2}}}"],
    ["\\rlap{$x^2$}", "\\rlap{\\ensuremath{x^{2}}}"],
    ["\\hbox{$x^2$}", "\\hbox{\\ensuremath{x^{2}}}"],
    // a bracket after a blank is the next row's text, not its spacing
    ["\\begin{aligned}a&=b\\\\ [c,d]&=e\\end{aligned}", "\\begin{aligned}a & =b\\\\ [c,d] & =e\\end{aligned}"],
    ["\\begin{aligned}a\\\\ [2pt]b\\end{aligned}", "\\begin{aligned}a\\\\ [2pt]b\\end{aligned}"],
    // the optional argument of every extensible arrow
    ["\\xtwoheadrightarrow[a]{b}", "\\xtwoheadrightarrow[a]{b}"],
    ["\\xrightleftharpoons[a]{b}", "\\xrightleftharpoons[a]{b}"],
    ["\\xleftharpoonup[a]{b}", "\\xleftharpoonup[a]{b}"],
    // a command without an optional argument takes the bracket as its argument
    ["\\hat[x]", "\\hat{[}x]"],
    // row spacing, in an environment and at the top level
    ["\\begin{aligned}a&=b\\\\[2pt]c&=d\\end{aligned}", "\\begin{aligned}a & =b\\\\[2pt]c & =d\\end{aligned}"],
    ["\\begin{matrix}a\\\\[2pt]\\end{matrix}", "\\begin{matrix}a\\\\[2pt]\\end{matrix}"],
    ["a=b\\\\[5pt]c=d", "\\begin{aligned}a & =b\\\\[5pt]c & =d\\end{aligned}"],
    // a command inside text keeps its argument
    ["\\text{by \\eqref{eq:C}}", "\\text{by \\eqref{eq:C}}"],
    // the size of a fraction as written
    ["\\dfrac{a}{b}+\\tfrac12", "\\dfrac{a}{b}+\\tfrac{1}{2}"],
  ])("%s", (tex, want) => expect(roundTrip(tex)).toBe(want));

  it("keeps the optional argument of a document's macro", () => {
    expect(writeFormula(parseFormula("\\pair[a]{b}", withPair))).toBe("\\pair[a]{b}");
    expect(writeFormula(parseFormula("\\pair[a]", withPair))).toBe("\\pair{[}a]");
  });
});

describe("the tree read", () => {
  it("folds both scripts into one atom", () => {
    const root = parseFormula("x^2_3");
    expect(root.atoms).toHaveLength(1);
    const s = root.atoms[0];
    expect(s.kind).toBe("script");
    if (s.kind !== "script") return;
    expect(s.sup?.name).toBe("sup");
    expect(s.sub?.name).toBe("sub");
    expect(s.src).toEqual([0, 5]);
  });

  it("marks an explicit placeholder as a slot", () => {
    const f = parseFormula("\\frac{\\placeholder{}}{b}").atoms[0];
    expect(f.kind === "frac" && f.num.slot).toBe(true);
  });

  it("splits a top-level line list into an aligned array before the relation", () => {
    const root = parseFormula("a = b \\\\ c = d");
    const a = root.atoms[0];
    expect(a.kind).toBe("array");
    if (a.kind !== "array") return;
    expect(a.env).toBe("aligned");
    expect(a.rows.map((r) => r.map((c) => writeFormula({ ...c, owner: null })))).toEqual([["a", "=b"], ["c", "=d"]]);
    expect(writeFormula(root)).toBe("\\begin{aligned}a & =b\\\\c & =d\\end{aligned}");
  });

  it("gives a row without a relation an empty first cell and pads rows", () => {
    expect(roundTrip("x+1 \\\\ a & b & c")).toBe("\\begin{aligned} & x+1 & \\\\a & b & c\\end{aligned}");
  });

  it("pairs a closer that is the nucleus of a script", () => {
    const s = parseFormula("(a+b)^2").atoms[0];
    expect(s.kind).toBe("script");
    if (s.kind !== "script") return;
    const d = s.nuc.atoms[0];
    expect(d.kind === "delim" && !d.sized && d.left === "(" && d.right === ")").toBe(true);
  });

  it("leaves an opener without closer alone", () => {
    expect(parseFormula("[0,1)").atoms.map((a) => a.kind)).toEqual(["char", "char", "char", "char", "char"]);
  });

  it("records rules before rows", () => {
    const a = parseFormula("\\begin{array}{c}\\hline a\\\\b\\\\\\hline\\end{array}").atoms[0];
    expect(a.kind === "array" && a.hlines).toEqual([0, 2]);
  });

  it("probes the renderer for the argument count of commands it knows", () => {
    const root = parseFormula("\\overbrace{x}\\cfrac{a}{b}\\unknowncmd{y}");
    expect(root.atoms.map((a) => (a.kind === "macro" ? `${a.name}/${a.args.length}` : a.kind))).toEqual(["overbrace/1", "cfrac/2", "cmd", "group"]);
  });

  it("reads letter commands inside prose as mathematics", () => {
    const t = parseFormula("\\text{see \\alpha_1\\beta here}").atoms[0];
    expect(t.kind).toBe("macro");
    if (t.kind !== "macro") return;
    const m = t.args[0].atoms.find((a) => a.kind === "macro");
    expect(m && m.kind === "macro" && m.name).toBe("ensuremath");
  });
});

describe("classes", () => {
  it.each([
    ["+", "bin"], ["=", "rel"], [",", "punct"], ["(", "open"], [")", "close"], ["x", "ord"],
    ["\\leq", "rel"], ["\\cdot", "bin"], ["\\sum", "op"], ["\\alpha", "ord"], ["(a)", "inner"],
  ])("%s is %s", (tex, cls) => expect(spacingClass(parseFormula(tex).atoms[0])).toBe(cls));

  it.each([
    ["=", true], ["\\iff", true], ["\\xrightarrow{f}", true], ["\\overset{!}{=}", true], ["\\underbrace{=}_{x}", true],
    ["=_{x}", true], ["+", false], ["\\alpha", false], ["\\overset{=}{x}", false],
  ])("relation %s: %s", (tex, want) => expect(isRelation(parseFormula(tex).atoms[0])).toBe(want));
});
