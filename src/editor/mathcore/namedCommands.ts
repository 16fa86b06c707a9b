// The named commands of the formula editor, used by menus, the command table
// and the palettes.
import type { FormulaEditor, OpResult } from "./editor";
import { placeLimits } from "./limits";
import { applyColour, applyStyle, insertSymbol } from "./symbolInsert";

/// One named command: runs on an editor with an optional argument; false
/// means it did not apply.
export interface FormulaCommand { name: string; run(ed: FormulaEditor, arg?: string): boolean | OpResult }

function textcolorAround(ed: FormulaEditor): boolean { return ed.dissolveNamed("textcolor", 1); }

const table: FormulaCommand[] = [
  { name: "insert", run: (ed, arg) => { if (arg === undefined) return false; ed.insertLatex(arg, false); return true; } },
  { name: "insertAround", run: (ed, arg) => { if (arg === undefined) return false; ed.insertLatex(arg, true); return true; } },
  { name: "insertSymbol", run: (ed, arg) => { if (arg === undefined) return false; insertSymbol(ed, arg); return true; } },
  { name: "style", run: (ed, arg) => { if (!arg || !/^[A-Za-z]+$/.test(arg)) return false; applyStyle(ed, arg); return true; } },
  { name: "colour", run: (ed, arg) => arg !== undefined && applyColour(ed, arg) },
  { name: "selectTouching", run: (ed) => ed.selectTouching() },
  { name: "uncolor", run: textcolorAround },
  { name: "insertScope", run: (ed) => { ed.insertScope(); return true; } },
  { name: "selectAll", run: (ed) => ed.press("Control+a") },
  { name: "moveToSuperscript", run: (ed) => { ed.openScript("sup"); ed.tidyScripts(); return true; } },
  { name: "moveToSubscript", run: (ed) => { ed.openScript("sub"); ed.tidyScripts(); return true; } },
  { name: "moveToNextPlaceholder", run: (ed) => ed.press("Tab") },
  { name: "moveToPreviousPlaceholder", run: (ed) => ed.press("Shift+Tab") },
  { name: "cellForward", run: (ed) => ed.cycleCell(false) },
  { name: "cellBackward", run: (ed) => ed.cycleCell(true) },
  { name: "moveToNextChar", run: (ed) => ed.press("ArrowRight") },
  { name: "moveToPreviousChar", run: (ed) => ed.press("ArrowLeft") },
  { name: "moveToMathfieldEnd", run: (ed) => { ed.toEnd(); return true; } },
  { name: "moveToMathfieldStart", run: (ed) => { ed.toStart(); return true; } },
  { name: "deleteBackward", run: (ed) => { if (ed.madeLines && ed.atLineStart()) ed.joinMadeLines(); return ed.press("Backspace"); } },
  { name: "deleteForward", run: (ed) => { if (ed.madeLines && ed.atLineEnd()) ed.joinMadeLines(); return ed.press("Delete"); } },
  { name: "complete", run: (ed) => ed.press("Enter") },
  { name: "limits", run: (ed, arg) => placeLimits(ed, arg) },
];

/// The row and column operations of arrays, run through `table`.
export const tableCommandNames = [
  "addRowBefore", "addRowAfter", "copyRow", "moveRowUp", "moveRowDown", "removeRow", "addColumnBefore", "addColumnAfter",
  "copyColumn", "moveColumnLeft", "moveColumnRight", "removeColumn", "hlineAbove", "hlineBelow", "vlineLeft", "vlineRight",
  "alignLeft", "alignCenter", "alignRight", "splitCell",
];

const byName = new Map<string, FormulaCommand>();
for (const c of table) {
  if (byName.has(c.name)) throw new Error("duplicate formula command " + c.name);
  byName.set(c.name, c);
}

/// Runs a named command (a name, or [name, argument]). The result is false
/// for an unknown name or a command that did not apply, else what the
/// command answered (an operation result when the caret left the formula).
export function executeCommand(ed: FormulaEditor, command: string | [string, string]): boolean | OpResult {
  const [name, arg] = typeof command === "string" ? [command, undefined] : command;
  ed.finishCommand(null);
  if (tableCommandNames.includes(name)) return ed.table(name, arg === "on" || arg === "off" ? arg : undefined);
  const c = byName.get(name);
  return c ? c.run(ed, arg) : false;
}
