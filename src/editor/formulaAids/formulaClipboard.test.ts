import { describe, expect, it } from "vitest";
import { FormulaEditor } from "../mathcore/editor";
import { writeAtoms } from "../mathcore/write";
import { formulaClipboardType, formulaFromClipboard, formulaFromText, writeSelection } from "./formulaClipboard";

// Clipboard data as the browser hands it to copy and paste events.
function clipboardData(start: Record<string, string> = {}) {
  const held = new Map(Object.entries(start));
  return { held, setData: (type: string, value: string) => void held.set(type, value), getData: (type: string) => held.get(type) ?? "" };
}

function copied(tex: string, select: (ed: FormulaEditor) => void): Map<string, string> {
  const ed = new FormulaEditor(tex);
  select(ed);
  const data = clipboardData();
  expect(writeSelection(ed, data)).toBe(true);
  return data.held;
}

describe("copying from a formula", () => {
  it("writes the LaTeX, the dollars and an HTML span with its marks escaped", () => {
    const held = copied("x^2", (ed) => ed.select(ed.root, 0, 1));
    expect(held.get(formulaClipboardType)).toBe("x^{2}");
    expect(held.get("text/plain")).toBe("$x^{2}$");
    expect(held.get("text/html")).toBe('<span class="math-inline" data-tex="x^{2}">$x^{2}$</span>');
    const marks = copied('a<b\\&\\text{"}', (ed) => ed.select(ed.root, 0, ed.root.atoms.length));
    expect(marks.get("text/html")).toBe('<span class="math-inline" data-tex="a&lt;b\\&amp;\\text{&quot;}">$a&lt;b\\&amp;\\text{&quot;}$</span>');
  });

  it("wraps a grid of an array in its environment and column argument", () => {
    const held = copied("\\begin{array}{lcr}a & b & c\\\\d & e & f\\end{array}", (ed) => {
      const arr = ed.root.atoms[0];
      if (arr.kind !== "array") throw new Error("no array");
      ed.setPoints({ cell: arr.rows[1][1], index: 1 }, { cell: arr.rows[0][0], index: 0 });
    });
    expect(held.get(formulaClipboardType)).toBe("\\begin{array}{lc}a & b \\\\ d & e\\end{array}");
    expect(held.get("text/plain")).toBe("$$\\begin{array}{lc}a & b \\\\ d & e\\end{array}$$");
    expect(held.get("text/html")?.startsWith('<div class="math-block" data-tex="')).toBe(true);
  });

  it("copies nothing without a selection", () => {
    expect(writeSelection(new FormulaEditor("x"), clipboardData())).toBe(false);
  });
});

describe("pasting into a formula", () => {
  it("takes the formula format first, and pastes it as another formula reads it", () => {
    const from = copied("x^2", (ed) => ed.select(ed.root, 0, 1));
    const data = clipboardData({ ...Object.fromEntries(from), "text/plain": "something else" });
    const into = new FormulaEditor("y+");
    into.insertLatex(formulaFromClipboard(data)!, false);
    expect(into.latex).toBe("y+x^{2}");
  });

  it.each([
    ["$\\frac{1}{2}$", "\\frac{1}{2}"],
    ["  \\(a\\) ", "a"],
    // A displayed formula's rows stay rows, held as the formula editor holds
    // rows typed outside an environment; a whole environment is kept as it is.
    ["$$a\\\\b$$", "\\begin{aligned}a\\\\b\\end{aligned}"],
    ["\\[a &= b \\\\ &= c\\]", "\\begin{aligned}a &= b \\\\ &= c\\end{aligned}"],
    ["$$\\begin{cases}1 & x\\\\0\\end{cases}$$", "\\begin{cases}1 & x\\\\0\\end{cases}"],
    ["\\[x=1\\]", "x=1"],
    ["$a$ and $b$", "$a$ and $b$"],
    ["x+1", "x+1"],
  ])("reads the plain text %j as %j", (text, latex) => {
    expect(formulaFromText(text)).toBe(latex);
    expect(formulaFromClipboard(clipboardData({ "text/plain": text }))).toBe(latex);
  });

  it.each([
    ["$$a\\\\b$$", ["a", "b"]],
    ["\\[a=b\\\\c\\]", ["a=b", "c"]],
  ])("keeps the row break of the displayed formula %j", (text, rows) => {
    const ed = new FormulaEditor("");
    ed.insertLatex(formulaFromText(text), false);
    const [arr] = ed.root.atoms;
    if (arr?.kind !== "array") throw new Error(`no rows in ${ed.latex}`);
    expect(arr.env).toBe("aligned");
    expect(arr.rows.map((row) => row.map((c) => writeAtoms(c.atoms)).join(""))).toEqual(rows);
  });

  it("inserts a pasted fraction as a fraction", () => {
    const ed = new FormulaEditor("");
    ed.insertLatex(formulaFromText("$\\frac{1}{2}$"), false);
    expect(ed.root.atoms.map((a) => a.kind)).toEqual(["frac"]);
  });
});
