/// The executor: runs a command text, in LyX's function syntax, against the
/// editor view of the active document, and answers whether a text can run.
import { NodeSelection, Selection, TextSelection } from "prosemirror-state";
import type { EditorView } from "prosemirror-view";
import { t, textKey } from "../language/uiLanguage";
import { toast } from "../notices/notices";
import { schema } from "../document/schema";
import { requestBindStep } from "./bindStep";
import { accentCommands, executorFunctions, isWholeFormulaCommand, mutateTargets } from "./commandSets";
import { commandParts, splitCommandList } from "./commandText";
import { editingFunction, type Ran } from "./editingFunctions";
import { forgetCommandClipboard } from "./clipboardCommands";
import { formulaBeingEdited, type FormulaTarget } from "../formulas/formulaTarget";
import { formulaFunctions } from "./formulaFunctions";
import { readTextStyle } from "./textStyle";
import { translateLyxFunction, type LyxTranslation } from "./lyxFunctions";
import { specialCharacters, textSpaces } from "../formatting/specialCharacters";
import { modelLayout, textFunctions } from "./textFunctions";

export type { Ran } from "./editingFunctions";

/// The most times `repeat` runs its command.
export const repeatLimit = 500;

/// The texts the executor shows itself.
export const executorTexts = Object.freeze({
  openFormula: textKey("Open a formula first — the command works on the phrase before the last =."),
  accentOutside: textKey("Type the accented letter itself — the accent works inside a formula."),
});

const info = (key: string) => {
  toast(t(key), "info");
};

const isPending = (r: Ran): r is Promise<unknown> => typeof r === "object" && r !== null && typeof r.then === "function";

/// Runs the texts of a list in turn through `run`; true when any item did
/// something. When an item leaves a pending operation (a clipboard read),
/// the rest of the list runs after it settles and the answer is true at once.
export function runSteps(list: readonly string[], run: (text: string) => Ran): Ran {
  let any = false;
  for (let i = 0; i < list.length; i++) {
    const r = run(list[i]);
    if (isPending(r)) {
      const rest = list.slice(i + 1);
      const after = () => runSteps(rest, run);
      return r.then(after, after);
    }
    if (r) any = true;
  }
  return any;
}

/// The count of a `repeat` text: a number (its whole part, at most the
/// limit); a text that is not a number counts as 0.
function repeatCount(arg: string | undefined): number {
  const n = Number(arg);
  return Number.isFinite(n) ? Math.max(0, Math.min(repeatLimit, Math.floor(n))) : 0;
}

const isActionOrCall = (tr: LyxTranslation | null): tr is { action: string } | { call: string; args?: readonly string[] } =>
  tr !== null && ("action" in tr || "call" in tr);

/// Hands a translated action or call to the interface.
function handOn(tr: { action: string } | { call: string; args?: readonly string[] }, args: readonly string[]): boolean {
  if ("action" in tr) return requestBindStep(tr.action, { args });
  return requestBindStep(tr.call, { args: tr.args ?? [] });
}

/// Puts the caret at the nearest text position after a selected whole
/// inline formula (adding a paragraph when the formula ends the document);
/// false when there is no selected inline formula or the place found is
/// again a whole inline formula.
function stepOffSelectedFormula(view: EditorView): boolean {
  const sel = view.state.selection;
  if (!(sel instanceof NodeSelection) || sel.node.type !== schema.nodes.math_inline) return false;
  let tr = view.state.tr;
  let found = Selection.findFrom(tr.doc.resolve(sel.to), 1, true);
  if (!found) {
    tr = tr.insert(tr.doc.content.size, schema.nodes.paragraph.create());
    found = TextSelection.create(tr.doc, tr.doc.content.size - 1);
  }
  if (found instanceof NodeSelection) return false;
  view.dispatch(tr.setSelection(found).scrollIntoView());
  return true;
}

/// Runs one command text; a pending answer when part of it waits for the clipboard.
export function runCommandText(text: string, view: EditorView | null): Ran {
  // 1 and 2: lists of commands.
  if (text.startsWith("command-alternatives ")) {
    for (const item of splitCommandList(text)) {
      const r = runCommandText(item, view);
      if (isPending(r) || r) return true;
    }
    return false;
  }
  if (text.startsWith("command-sequence ")) {
    forgetCommandClipboard();
    return runSteps(splitCommandList(text), (item) => runCommandText(item, view));
  }
  const formula = formulaBeingEdited();
  // 3: the assistant's calculation on the formula being edited.
  if (text === "tessarel-calculate") {
    if (!formula) {
      info(executorTexts.openFormula);
      return true;
    }
    return requestBindStep("math.calculate");
  }
  // 4: a command run a number of times.
  const { name, args } = commandParts(text);
  if (name === "repeat") {
    forgetCommandClipboard();
    const rest = args.slice(1).join(" ");
    return runSteps(Array.from({ length: repeatCount(args[0]) }, () => rest), (item) => runCommandText(item, view));
  }
  // 5: a translation into further command texts.
  const translation = translateLyxFunction(name, args);
  if (translation !== null && "steps" in translation) {
    forgetCommandClipboard();
    return runSteps(translation.steps, (item) => runCommandText(item, view));
  }
  // 6: an accent, which works only in a formula.
  const accent = accentCommands.get(name);
  if (accent !== undefined) {
    if (formula) return runCommandText(`math-insert ${accent}{}`, view);
    info(executorTexts.accentOutside);
    return true;
  }
  // 7: the editing functions, and the actions and calls the interface serves.
  const editing = editingFunction(name, args);
  if (editing) return editing.run(args, view, formula);
  if (isActionOrCall(translation)) return handOn(translation, args);
  // 8: inside the formula being edited; its number belongs to its node in
  // the document, which the text's own command switches (step 9).
  if (formula && !formulaNodeFunctions.has(name)) return runInFormula(name, args, formula);
  if (!view) return false;
  const sel = view.state.selection;
  if (isWholeFormulaCommand(name) && sel instanceof NodeSelection && sel.node.type === schema.nodes.math_inline) {
    return stepOffSelectedFormula(view) ? runCommandText(text, view) : false;
  }
  // 9: in the text.
  const inText = textFunctions.get(name);
  return inText ? inText(args, view) : false;
}

// Functions that act on the formula's node in the document even while the
// formula is being edited.
const formulaNodeFunctions: ReadonlySet<string> = new Set(["math-number-toggle", "math-mutate"]);

function runInFormula(name: string, args: readonly string[], formula: FormulaTarget): boolean {
  if (name === "newline-insert") {
    formula.addRow();
    return true;
  }
  const f = formulaFunctions.get(name);
  return f ? f(args, formula) : false;
}

/// Runs one command text against the editor view of the active document.
/// True when it did something, or told the user why not; a text that reads
/// the clipboard answers true at once and finishes later. Never throws.
export function runCommand(text: string, view: EditorView | null): boolean {
  try {
    const r = runCommandText(text, view);
    if (isPending(r)) {
      r.catch(() => {});
      return true;
    }
    return r;
  } catch {
    // A command that fails on the document as it is did nothing.
    return false;
  }
}

/// Whether the system can run a command text at all: for key maps, imported
/// `.bind` files and the shortcut editor, which keep only what works.
export function isCommandSupported(text: string): boolean {
  const { name, args } = commandParts(text);
  if (name === "repeat") return repeatCount(args[0]) > 0 && isCommandSupported(args.slice(1).join(" "));
  if (accentCommands.has(name)) return true;
  if (name !== "command-sequence" && name !== "command-alternatives") {
    const translation = translateLyxFunction(name, args);
    if (translation !== null && "steps" in translation) return translation.steps.every(isCommandSupported);
    if (editingFunction(name, args) || isActionOrCall(translation)) return true;
  }
  if (text === "tessarel-calculate") return true;
  if (!executorFunctions.has(name)) return false;
  switch (name) {
    case "dialog-show":
      return args[0] === "findreplace" || args[0] === "findreplaceadv";
    case "layout":
      return modelLayout(args) !== null;
    case "math-mutate":
      return mutateTargets.has(args[0] ?? "");
    case "textstyle-update":
      return readTextStyle(args) !== null;
    case "space-insert":
      return textSpaces.has(args[0] ?? "");
    case "specialchar-insert":
      return specialCharacters.has(args[0] ?? "");
    case "paragraph-params":
      return args[0] === "\\align";
    case "quote-insert":
      return !args.includes("plain");
    case "command-alternatives":
      return splitCommandList(text).some(isCommandSupported);
    case "command-sequence": {
      const list = splitCommandList(text);
      return list.length > 0 && list.every(isCommandSupported);
    }
    default:
      return true;
  }
}
