import { describe, expect, it } from "vitest";
import { allPoints, charAtom, insertAtoms, removeAtoms } from "./atoms";
import { FormulaEditor } from "./editor";
import { executeCommand } from "./namedCommands";
import { applyColour, applyStyle, insertSymbol } from "./symbolInsert";
import { writeFormula } from "./write";

// The caret is ‸; a selection runs from « to » (both in one cell).
function editorAt(tex: string): FormulaEditor {
  const ed = new FormulaEditor(tex.replace("«", "‸").replace("»", "⁂"));
  const find = (mark: string) => allPoints(ed.root).find((p) => { const a = p.cell.atoms[p.index]; return a?.kind === "char" && a.text === mark; });
  const start = find("‸");
  if (!start) return ed;
  removeAtoms(start.cell, start.index, start.index + 1);
  const end = find("⁂");
  if (end) {
    removeAtoms(end.cell, end.index, end.index + 1);
    ed.select(start.cell, start.index, end.index);
  } else ed.collapse(start);
  return ed;
}

function shown(ed: FormulaEditor): string {
  const { cell, index } = ed.focus;
  insertAtoms(cell, index, [charAtom("‸")]);
  const out = writeFormula(ed.root);
  removeAtoms(cell, index, index + 1);
  return out;
}

describe("putting symbols, styles and colours into a formula", () => {
  it.each([
    ["a palette root puts the caret in its index", "x‸", (ed: FormulaEditor) => insertSymbol(ed, "\\sqrt[#?]{#?}"), "x\\sqrt[‸]{\\placeholder{}}"],
    ["the root command has the same template", "‸", (ed: FormulaEditor) => insertSymbol(ed, "\\root"), "\\sqrt[‸]{\\placeholder{}}"],
    ["a bare fraction takes the selection as its numerator", "«ab»", (ed: FormulaEditor) => insertSymbol(ed, "\\frac"), "\\frac{ab}{‸}"],
    ["the palette fraction does the same", "«ab»", (ed: FormulaEditor) => insertSymbol(ed, "\\frac{#?}{#?}"), "\\frac{ab}{‸}"],
    ["a bare fraction alone waits in its numerator", "‸", (ed: FormulaEditor) => insertSymbol(ed, "\\frac"), "\\frac{‸}{\\placeholder{}}"],
    ["a pair of delimiters takes the selection in the middle", "x+«ab»", (ed: FormulaEditor) => insertSymbol(ed, "\\left( #? \\right)"), "x+\\left(ab\\right)‸"],
    ["a letter replaces the selection", "«ab»c", (ed: FormulaEditor) => insertSymbol(ed, "\\alpha"), "\\alpha‸c"],
    ["a set's letter is used as it is", "‸", (ed: FormulaEditor) => insertSymbol(ed, "\\mathbb{R}"), "\\mathbb{R}‸"],
    ["a style wraps the letter before the caret", "R‸", (ed: FormulaEditor) => applyStyle(ed, "mathbb"), "\\mathbb{R}‸"],
    ["a style wraps the selection", "«xy»z", (ed: FormulaEditor) => applyStyle(ed, "textbf"), "\\textbf{xy}‸z"],
    ["math-insert of the command table takes the selection", "«ab»", (ed: FormulaEditor) => { executeCommand(ed, ["insertSymbol", "\\frac"]); }, "\\frac{ab}{‸}"],
  ])("%s", (_name, start, act, want) => {
    const ed = editorAt(start);
    act(ed);
    expect(shown(ed)).toBe(want);
  });

  it("colours the letter at the caret and keeps it selected, and no colour dissolves it", () => {
    const ed = editorAt("a‸+b");
    expect(applyColour(ed, "blue")).toBe(true);
    expect(ed.latex).toBe("\\textcolor{blue}{a}+b");
    expect(ed.selectedLatex()).toBe("a");
    expect(applyColour(ed, null)).toBe(true);
    expect(ed.latex).toBe("a+b");
    expect(applyColour(editorAt("a‸"), "no colour;")).toBe(false);
  });
});
