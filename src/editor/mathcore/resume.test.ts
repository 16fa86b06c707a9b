import { describe, expect, it } from "vitest";
import { continuesFormula } from "./resume";
import { matrixLatex } from "./matrixLatex";
import { parseFormula } from "./parse";

describe("a key after a formula left by Space", () => {
  it.each([
    // latex, key, display, continues
    ["x+", "y", false, true],
    ["x=", "2", true, true],
    ["a\\le", "b", false, true],
    ["a\\leq ", "b", false, true],
    ["\\sum_{i=1}^{n}", "i", true, true],
    ["\\int_0^1", "x", false, true],
    ["\\lim_{x\\to 0}", "f", true, true],
    ["\\begin{aligned}a&=b+\\end{aligned}", "c", true, true],
    ["x", "y", false, false],
    ["x", "=", false, true],
    ["x", ".", false, false],
    ["x", ".", true, true],
    ["x", ")", true, true],
    ["=", "y", false, false],
    ["=", "y", true, true],
    ["\\in", "y", false, false],
    ["a\\inf", "b", false, true],
    ["\\sumx", "y", true, false],
    ["\\infty", "y", false, false],
  ])("%s then %s (displayed: %s) continues: %s", (latex, key, display, continues) => {
    expect(continuesFormula(latex, key, display)).toBe(continues);
  });
});

describe("a new matrix", () => {
  const shape = (latex: string) => {
    const rows = latex.replace(/^\\begin\{pmatrix\}|\\end\{pmatrix\}$/g, "").split(" \\\\ ");
    return [rows.length, rows[0].split(" & ").length];
  };

  it.each([
    [2, 3, [2, 3]],
    [0, 0, [1, 1]],
    [-4, 2, [1, 2]],
    [31, 45, [30, 30]],
    [2.6, 1.2, [3, 1]],
    [Number.NaN, 2, [1, 2]],
  ])("of %s × %s has %j rows and columns", (r, c, want) => {
    expect(shape(matrixLatex({ rows: r, columns: c }))).toEqual(want);
  });

  it("parses as one matrix of empty cells", () => {
    const root = parseFormula(matrixLatex({ rows: 2, columns: 2 }));
    expect(root.atoms).toHaveLength(1);
    expect(root.atoms[0].kind).toBe("array");
  });
});
