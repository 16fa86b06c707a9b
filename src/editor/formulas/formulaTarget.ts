/// The formula being edited, as the command table reaches it: the formula
/// editor's named commands, behind one small interface so the table does
/// not depend on how a formula is drawn.
import { activeFormula, type MathCore } from "../mathcore/surface/MathCore";

/// What the command table needs of the formula being edited.
export interface FormulaTarget {
  /// Runs a named command of the formula editor (a name, or [name,
  /// argument]); false when it is unknown or did not apply.
  run(command: string | readonly [string, string]): boolean;
  /// Adds a row (a new line of the formula) after the caret's.
  addRow(): void;
  /// Types text at the caret.
  type(text: string): void;
  /// Presses a key in the formula's own field ("Shift+ArrowLeft": the
  /// modifiers joined to the key by "+"), as the user would.
  key(text: string): void;
  /// Sends Escape until the formula is no longer the one being edited;
  /// false when it still is after the most tries.
  leave(): boolean;
  /// Whether the formula is still the one being edited.
  isActive(): boolean;
  /// A reading of where the caret stands; two readings are equal (by
  /// `samePlace`) only when the caret did not move.
  place(): unknown;
  /// The selected LaTeX.
  selectedLatex(): string;
}

/// Whether two caret readings of `FormulaTarget.place` name the same place.
export function samePlace(a: unknown, b: unknown): boolean {
  if (a === b) return true;
  if (typeof a !== "object" || typeof b !== "object" || a === null || b === null) return false;
  const x = a as { cell?: unknown; index?: unknown };
  const y = b as { cell?: unknown; index?: unknown };
  return x.cell === y.cell && x.index === y.index;
}

let sending = 0;

/// Whether a key being pressed is one the command table sends to a
/// formula; the key maps leave such keys alone, so that a bound key does
/// not run its command a second time.
export function sendingFormulaKey(): boolean {
  return sending > 0;
}

const modifierNames: Readonly<Record<string, "ctrlKey" | "altKey" | "metaKey" | "shiftKey">> = {
  Control: "ctrlKey", Ctrl: "ctrlKey", Alt: "altKey", Meta: "metaKey", Shift: "shiftKey",
};

/// Presses `text` ("Shift+ArrowLeft") in the formula's text field: a
/// bubbling, cancelable keydown that goes no further than the field. True
/// even when the formula has no field.
export function sendFormulaKey(formula: MathCore, text: string): boolean {
  const field = formula.inputField;
  if (!field || !field.isConnected) return true;
  const parts = text.split("+");
  // "Control++" ends in the key "+".
  let key = parts.pop() ?? "";
  if (key === "" && parts.length > 0 && parts[parts.length - 1] === "") {
    parts.pop();
    key = "+";
  }
  const init: KeyboardEventInit = { key, bubbles: true, cancelable: true };
  for (const m of parts) if (Object.hasOwn(modifierNames, m)) init[modifierNames[m]] = true;
  const stop = (e: Event) => e.stopPropagation();
  field.addEventListener("keydown", stop);
  sending++;
  try {
    field.dispatchEvent(new KeyboardEvent("keydown", init));
  } finally {
    sending--;
    field.removeEventListener("keydown", stop);
  }
  return true;
}

/// The most Escapes `leaveFormula` sends.
export const leaveLimit = 12;

/// Sends Escape until `formula` is no longer the one being edited, at most
/// `leaveLimit` times; false when it still is.
export function leaveFormula(formula: MathCore): boolean {
  for (let i = 0; i < leaveLimit && activeFormula() === formula; i++) sendFormulaKey(formula, "Escape");
  return activeFormula() !== formula;
}

const surfaceTarget = (): FormulaTarget | null => {
  const formula = activeFormula();
  if (!formula) return null;
  return {
    run: (command) => formula.executeCommand(typeof command === "string" ? command : [command[0], command[1]]) !== false,
    addRow: () => formula.addRow(),
    type: (text) => formula.typeText(text),
    key: (text) => void sendFormulaKey(formula, text),
    leave: () => leaveFormula(formula),
    isActive: () => activeFormula() === formula,
    place: () => formula.caretPlace(),
    selectedLatex: () => formula.getValue(),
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
