/// The formula being edited, as the command table reaches it: the formula
/// editor's named commands, behind one small interface so the table does
/// not depend on how a formula is drawn.
import { activeFormula } from "../mathcore/surface/MathCore";

/// What the command table needs of the formula being edited.
export interface FormulaTarget {
  /// Runs a named command of the formula editor (a name, or [name,
  /// argument]); false when it is unknown or did not apply.
  run(command: string | readonly [string, string]): boolean;
  /// Adds a row (a new line of the formula) after the caret's.
  addRow(): void;
  /// Types text at the caret.
  type(text: string): void;
}

const surfaceTarget = (): FormulaTarget | null => {
  const formula = activeFormula();
  if (!formula) return null;
  return {
    run: (command) => formula.executeCommand(typeof command === "string" ? command : [command[0], command[1]]) !== false,
    addRow: () => formula.addRow(),
    type: (text) => formula.typeText(text),
  };
};

let source: () => FormulaTarget | null = surfaceTarget;

/// The formula being edited (the one with the input focus), or null.
export function formulaBeingEdited(): FormulaTarget | null {
  return source();
}

/// Replaces where the formula being edited comes from; answers the function
/// putting the page's own back. @internal for tests.
export function useFormulaSource(next: () => FormulaTarget | null): () => void {
  source = next;
  return () => {
    source = surfaceTarget;
  };
}

/// Puts the caret at the start of the formula being edited when it is one
/// of `root`'s (after a command changed that formula from outside).
export function caretToFormulaStart(root: Element): void {
  const formula = activeFormula();
  if (formula && root.contains(formula.element)) formula.focus("start");
}
