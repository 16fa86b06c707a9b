import { describe, expect, it } from "vitest";
import { draws } from "./drawing";
import { writeMarked } from "./markers";
import { parseFormula } from "./parse";

const hole = (n: number, quiet = false) => `\\htmlData{hole=${n}${quiet ? ",quiet=1" : ""}}{\\vphantom{1}\\kern0.55em}`;
const a = (n: number, body: string) => `\\htmlData{a=${n}}{${body}}`;

// LaTeX in, display or inline, the drawn LaTeX out (written by hand).
const cases: [string, string, boolean, string][] = [
  ["every atom numbered, parent first", "\\frac{a+b}{c}", true, a(1, `\\frac{${a(2, "a")}${a(3, "+")}${a(4, "b")}}{${a(5, "c")}}`)],
  ["an empty formula is one hole", "", true, hole(1)],
  ["empty parts are holes", "\\frac{}{x}", true, a(1, `\\frac{${hole(2)}}{${a(3, "x")}}`)],
  ["a big operator takes limits in display", "\\sum_{i}^{n}", true, a(1, `\\mathop{${a(2, "\\sum ")}}\\limits_{${a(3, "i")}}^{${a(4, "n")}}`)],
  ["but not inline", "\\sum_{i}", false, a(1, `${a(2, "\\sum ")}_{${a(3, "i")}}`)],
  ["a written \\limits holds inline too", "\\lim\\limits_{x}", false, a(1, `\\mathop{${a(2, "\\lim\\limits ")}}\\limits_{${a(3, "x")}}`)],
  ["\\nolimits is kept beside", "\\sum\\nolimits_{i}", true, a(1, `${a(2, "\\sum\\nolimits ")}_{${a(3, "i")}}`)],
  ["an underbrace takes its label below in display", "\\underbrace{x}_{n}", true,
    a(1, `\\mathop{${a(2, `\\underbrace{${a(3, "x")}}`)}}\\limits_{${a(4, "n")}}`)],
  ["an ordinary script stays beside", "x^{2}", true, a(1, `${a(2, "x")}^{${a(3, "2")}}`)],
  ["a relation over a relation is a relation", "\\overset{!}{=}", true, a(1, `\\mathrel{\\overset{${a(2, "!")}}{${a(3, "=")}}}`)],
  ["an operator under an operator is a binary operator", "\\underset{*}{+}", true, a(1, `\\mathbin{\\underset{${a(2, "*")}}{${a(3, "+")}}}`)],
  ["a letter base stays ordinary", "\\overset{*}{x}", true, a(1, `\\overset{${a(2, "*")}}{${a(3, "x")}}`)],
  ["Hebrew prose gets the right-to-left class", "\\text{אב}", true,
    a(1, `\\htmlClass{math-rtl-text}{\\rule[-0.24em]{0pt}{0.9em}\\text{${a(2, "א")}${a(3, "ב")}}}`)],
  ["Arabic prose too", "\\text{سلام}", true,
    a(1, `\\htmlClass{math-rtl-text}{\\rule[-0.24em]{0pt}{0.9em}\\text{${a(2, "س")}${a(3, "ل")}${a(4, "ا")}${a(5, "م")}}}`)],
  ["mostly Latin prose does not", "\\text{ab א}", true, a(1, `\\text{${a(2, "a")}${a(3, "b")}${a(4, "\\ ")}${a(5, "א")}}`)],
  ["spacing commands get an inner marker", "x\\quad y", true, a(1, "x") + a(2, "\\htmlData{s=1}{\\quad}") + a(3, "y")],
  ["a style switch gets an empty marker before it", "\\color{red} x", true, `${a(1, "")}\\color{red} ${a(2, "x")}`],
  ["the first empty cell of a line row is quiet", "\\begin{aligned} & = b\\end{aligned}", true,
    a(1, `\\begin{aligned}${hole(2, true)} & ${a(3, "=")}${a(4, "b")}\\end{aligned}`)],
  ["a matrix's empty cell is an ordinary hole", "\\begin{pmatrix} & 1\\end{pmatrix}", true,
    a(1, `\\begin{pmatrix}${hole(2)} & ${a(3, "1")}\\end{pmatrix}`)],
];

describe("writing a formula for drawing", () => {
  it.each(cases)("%s", (_name, tex, display, want) => {
    expect(writeMarked(parseFormula(tex), { display }).latex).toBe(want);
  });

  it("tells which atom and which cell each marker stands for", () => {
    const root = parseFormula("\\frac{a}{}");
    const m = writeMarked(root, { display: true });
    const frac = root.atoms[0] as Extract<(typeof root.atoms)[0], { kind: "frac" }>;
    expect(m.ids.get(1)).toBe(frac);
    expect(m.ids.get(2)).toBe(frac.num.atoms[0]);
    expect(m.cells.get(3)).toBe(frac.den);
  });

  it("draws a command being typed at the caret, with only its safe characters", () => {
    const root = parseFormula("ab");
    const m = writeMarked(root, { display: true, pending: { name: "fr}a{c", at: { cell: root, index: 1 } } });
    expect(m.latex).toBe(a(1, "a") + "\\htmlData{pending=1}{\\text{\\textbackslash{}fra\\{c}}" + a(2, "b"));
  });

  it("is pure: the same tree gives the same text", () => {
    const root = parseFormula("\\sqrt[3]{x}+\\text{שלום}");
    expect(writeMarked(root, { display: false })).toEqual(writeMarked(root, { display: false }));
  });

  // Every drawn text of the cases is one the renderer draws without an error.
  it.each(cases)("the renderer draws: %s", (_name, tex, display) => {
    expect(draws(writeMarked(parseFormula(tex), { display }).latex)).toBe(true);
  });
});
