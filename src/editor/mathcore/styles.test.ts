import { describe, expect, it } from "vitest";
import { environmentTemplate, normaliseFormula, styleFormula, styleOf } from "./styles";
import { parseFormula } from "./parse";
import { writeFormula } from "./write";

const P = "\\placeholder{}";

describe("styleFormula", () => {
  it.each([
    ["a = b", "align", `\\begin{aligned}a & = b\\\\${P} & ${P}\\end{aligned}`],
    ["\\begin{aligned}a & = b\\\\c & = d\\end{aligned}", "simple", "a = b c = d"],
    ["\\left(a\\right)\\le b", "eqnarray", `\\begin{array}{rcl}\\left(a\\right) & \\le & b\\\\${P} & ${P} & ${P}\\end{array}`],
    // A relation at the very start does not split the row.
    ["= b", "align", `\\begin{aligned}= b & ${P}\\\\${P} & ${P}\\end{aligned}`],
    ["\\begin{aligned}a & = b & c & d & e & f\\end{aligned}", "alignat", `\\begin{alignedat}{2}a & = b & c & d e f\\\\${P} & ${P} & ${P} & ${P}\\end{alignedat}`],
    ["a = b", "alignat", `\\begin{alignedat}{2}a & = b & ${P} & ${P}\\\\${P} & ${P} & ${P} & ${P}\\end{alignedat}`],
    ["\\begin{aligned}a & = b\\\\c & = d\\end{aligned}", "gather", "\\begin{gathered}a = b\\\\c = d\\end{gathered}"],
    ["x \\in A", "cases", `\\begin{cases}x & \\in A\\\\${P} & ${P}\\end{cases}`],
    // A `\left … \right` pair is one piece: no cut inside it.
    ["\\left(a = b\\right) < c", "align", `\\begin{aligned}\\left(a = b\\right) & < c\\\\${P} & ${P}\\end{aligned}`],
    // A command that merely starts like a relation is none.
    ["\\sin x \\leftarrow y = 1", "align", `\\begin{aligned}\\sin x \\leftarrow y & = 1\\\\${P} & ${P}\\end{aligned}`],
    // The halves of a pair cut by a row break join again.
    ["\\begin{aligned}\\left( a \\right.\\\\\\left. b \\right)\\end{aligned}", "simple", "\\left( a b \\right)"],
    // Row spacings stay with their rows.
    ["\\begin{aligned}a & = b\\\\[2pt]c & = d\\end{aligned}", "cases", "\\begin{cases}a & = b\\\\[2pt]c & = d\\end{cases}"],
    ["\\begin{multline}a+b\\\\+c\\end{multline}", "flalign", `\\begin{flalign}a+b & ${P}\\\\+c & ${P}\\end{flalign}`],
    ["\\begin{array}{rcl}a & = & b\\end{array}", "simple", "a = b"],
    // An array of another argument is a matrix inside the formula, not its style.
    ["\\begin{array}{cc}1 & 2\\end{array}", "gather", "\\begin{gathered}\\begin{array}{cc}1 & 2\\end{array}\\\\\\placeholder{}\\end{gathered}"],
  ])("%s as %s", (latex, key, want) => {
    expect(styleFormula(latex, key)).toBe(want);
  });

  it("keeps a matrix inside the formula whole through simple → align → simple", () => {
    const m = "\\begin{pmatrix}1 & 0\\\\0 & 1\\end{pmatrix}";
    const aligned = styleFormula(`A = ${m}`, "align");
    expect(aligned).toBe(`\\begin{aligned}A & = ${m}\\\\${P} & ${P}\\end{aligned}`);
    expect(styleFormula(aligned, "simple")).toBe(`A = ${m}`);
  });

  it("gives LaTeX the parser reads back into the style's array", () => {
    for (const key of ["align", "alignat", "gather", "eqnarray", "cases", "multline", "flalign"]) {
      const tex = styleFormula("a=b+c", key);
      expect(styleOf(tex)).toBe(key);
      const f = parseFormula(tex);
      expect(f.atoms).toHaveLength(1);
      expect(f.atoms[0].kind).toBe("array");
      expect(writeFormula(parseFormula(writeFormula(f)))).toBe(writeFormula(f));
    }
  });

  it.each([
    ["a = b", "simple"],
    ["\\begin{aligned}a\\end{aligned}", "align"],
    ["\\begin{align}a\\end{align}", "align"],
    ["\\begin{array}{rcl}a\\end{array}", "eqnarray"],
    ["\\begin{array}{cc}a\\end{array}", "simple"],
    ["\\begin{aligned}a\\end{aligned} + \\begin{aligned}b\\end{aligned}", "simple"],
    ["\\begin{pmatrix}1\\end{pmatrix}", "simple"],
  ])("the style of %s is %s", (latex, key) => {
    expect(styleOf(latex)).toBe(key);
  });
});

describe("environment templates", () => {
  it.each([
    ["cases", "\\begin{cases} & \\end{cases}"],
    ["dcases", "\\begin{dcases} & \\end{dcases}"],
    ["alignedat", "\\begin{alignedat}{2} &  &  & \\end{alignedat}"],
    ["array", "\\begin{array}{rcl} &  & \\end{array}"],
    ["gathered", "\\begin{gathered}\\end{gathered}"],
    ["bmatrix", "\\begin{bmatrix}\\end{bmatrix}"],
    ["equation", null],
  ])("%s starts as %s", (name, want) => {
    expect(environmentTemplate(name)).toBe(want);
  });

  it("cases reads as one row of two empty cells", () => {
    const a = parseFormula(environmentTemplate("cases")!).atoms[0];
    expect(a.kind === "array" && a.rows.map((r) => r.map((c) => c.atoms.length))).toEqual([[0, 0]]);
  });
});

describe("normaliseFormula", () => {
  it.each([
    ["\\pmatrix{1&0\\cr0&1}", "\\begin{pmatrix}1&0\\\\0&1\\end{pmatrix}"],
    ["\\matrix{a\\cr b}", "\\begin{matrix}a\\\\ b\\end{matrix}"],
    ["f=\\cases{1&x>0\\cr 0&x\\le0}", "f=\\begin{cases}1&x>0\\\\ 0&x\\le0\\end{cases}"],
    ["\\displaylines{a=b\\cr c=d}", "\\begin{gathered}a=b\\\\ c=d\\end{gathered}"],
    ["\\begin{array}{c\\|c}a&b\\end{array}", "\\begin{array}{c|c}a&b\\end{array}"],
    ["\\|x\\|", "\\Vert x\\Vert"],
    ["\\|\\alpha", "\\Vert\\alpha"],
    // A row break before a bar is no norm.
    ["a\\\\|b|", "a\\\\|b|"],
    ["\\begin{pmatrix}1\\end{pmatrix}", "\\begin{pmatrix}1\\end{pmatrix}"],
  ])("%s becomes %s", (stored, want) => {
    expect(normaliseFormula(stored)).toBe(want);
    expect(normaliseFormula(want)).toBe(want);
  });
});
