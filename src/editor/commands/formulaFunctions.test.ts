import { describe, expect, it } from "vitest";
import { type ArrayAtom, FormulaEditor, executeCommand } from "../mathcore";
import { formulaFunctions } from "./formulaFunctions";
import type { FormulaTarget } from "../formulas/formulaTarget";

// A formula editor with the caret at the start of cell (row, column) of the
// array that makes up the formula, behind the command table's target.
function arrayTarget(tex: string, row: number, column: number): { ed: FormulaEditor; target: FormulaTarget } {
  const ed = new FormulaEditor(tex, { display: true });
  const a = ed.root.atoms[0] as ArrayAtom;
  ed.collapse({ cell: a.rows[row][column], index: 0 });
  const target: FormulaTarget = {
    run: (command) => executeCommand(ed, typeof command === "string" ? command : [command[0], command[1]]) !== false,
    addRow: () => ed.addRow(true),
    type: (text) => ed.type(text),
    key: (text) => void ed.press(text),
    leave: () => true,
    isActive: () => true,
    place: () => ({ ...ed.focus }),
    selectedLatex: () => ed.selectedLatex(),
  };
  return { ed, target };
}

const feature = formulaFunctions.get("tabular-feature")!;

describe("table features in a formula", () => {
  it.each([
    // Rules at a column's boundaries are added or taken away, never toggled the other way.
    ["\\begin{array}{cc}a & b\\end{array}", [0, 0], ["add-vline-left"], "\\begin{array}{|cc}a & b\\end{array}", [true]],
    ["\\begin{array}{|cc}a & b\\end{array}", [0, 0], ["add-vline-left"], "\\begin{array}{|cc}a & b\\end{array}", [false]],
    ["\\begin{array}{|cc}a & b\\end{array}", [0, 0], ["delete-vline-left"], "\\begin{array}{cc}a & b\\end{array}", [true]],
    ["\\begin{array}{cc}a & b\\end{array}", [0, 1], ["add-vline-right", "delete-vline-right"], "\\begin{array}{cc}a & b\\end{array}", [true, true]],
    ["\\begin{array}{cc}a & b\\end{array}", [0, 1], ["align-right"], "\\begin{array}{cr}a & b\\end{array}", [true]],
    ["\\begin{array}{cc}a & b\\end{array}", [0, 0], ["align-left"], "\\begin{array}{lc}a & b\\end{array}", [true]],
    ["\\begin{pmatrix}a\\\\b\\end{pmatrix}", [1, 0], ["add-hline-above"], "\\begin{pmatrix}a\\\\\\hline b\\end{pmatrix}", [true]],
    ["\\begin{pmatrix}a\\\\b\\end{pmatrix}", [1, 0], ["delete-hline-below"], "\\begin{pmatrix}a\\\\b\\end{pmatrix}", [false]],
    // Column letters belong to arrays; a matrix has none to set.
    ["\\begin{pmatrix}a & b\\end{pmatrix}", [0, 0], ["align-left"], "\\begin{pmatrix}a & b\\end{pmatrix}", [false]],
    // The caret goes to the first cell of the row left, so that column goes.
    ["\\begin{pmatrix}a & b\\\\c & d\\end{pmatrix}", [1, 1], ["delete-row", "delete-column"], "\\begin{pmatrix}b\\end{pmatrix}", [true, true]],
  ])("%s at %j: %j gives %s", (tex, [row, column], features, want, answers) => {
    const { ed, target } = arrayTarget(tex, row, column);
    expect(features.map((f) => feature([f], target))).toEqual(answers);
    expect(ed.latex).toBe(want);
  });
});
