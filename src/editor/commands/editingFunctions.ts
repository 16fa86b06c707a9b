/// The caret motions and editing functions the command table runs itself,
/// in the text through editor commands and inside a formula through the
/// formula editor's own commands. Functions that need the interface are
/// handed on with `requestBindStep`.
import { baseKeymap } from "prosemirror-commands";
import { redo, undo } from "prosemirror-history";
import type { Node as PMNode } from "prosemirror-model";
import { NodeSelection, Selection, TextSelection, type Command } from "prosemirror-state";
import type { EditorView } from "prosemirror-view";
import { drawnDir, graphemeStep, wordStep } from "../document/visualMotion";
import { runInViewState } from "./inView";
import { requestBindStep } from "./bindStep";
import type { FormulaTarget } from "../formulas/formulaTarget";
import { typingModeFunctions } from "./typingMode";
import { goToBookmark, revealPosition, setBookmark } from "../navigation";
import { t, textKey } from "../language/uiLanguage";
import { toast } from "../notices/notices";

/// The texts the bookmark functions show.
export const bookmarkTexts = Object.freeze({
  nowhereBack: textKey("There is nowhere to go back to yet."),
  notSet: textKey("Bookmark {n} is not set."),
});

/// What running a function gives: whether it did something, or a pending
/// operation (a clipboard read) that counts as handled once it settles.
export type Ran = boolean | Promise<unknown>;

/// One editing function: when its arguments make it supported, and how it runs.
export interface EditingFunction {
  /// Whether the arguments are ones the function accepts; any when absent.
  readonly accepts?: (args: readonly string[]) => boolean;
  readonly run: (args: readonly string[], view: EditorView | null, formula: FormulaTarget | null) => Ran;
}

/// Reads the clipboard's text; rejects when the read is refused.
export type ClipboardReader = () => Promise<string>;

const pageClipboard: ClipboardReader = () => {
  const clipboard = typeof navigator === "undefined" ? undefined : navigator.clipboard;
  return clipboard ? clipboard.readText() : Promise.reject(new Error("The clipboard cannot be read here."));
};
let readClipboard: ClipboardReader = pageClipboard;

/// Replaces how the clipboard is read; answers the function putting the
/// page's own back. @internal for tests.
export function useClipboardReader(reader: ClipboardReader): () => void {
  readClipboard = reader;
  return () => {
    readClipboard = pageClipboard;
  };
}

// A text block's content as a string whose offsets are the block's own
// positions: text as it is, every other inline node one object replacement
// character per position it takes.
function flatText(block: PMNode): string {
  let out = "";
  block.forEach((child) => {
    out += child.isText ? child.text! : "\ufffc".repeat(child.nodeSize);
  });
  return out;
}

/// One step of the caret in the document's order, by character (a
/// grapheme) or by word, moving or extending the selection. A step onto an
/// inline formula selects it whole unless the selection is extended; other
/// inline nodes are passed whole. At a block's edge the step goes into the
/// next (previous) block. `visual` steps follow the screen, so right is
/// backward in a right-to-left block.
export function caretStep(forward: boolean, select: boolean, word: boolean, visual: boolean): Command {
  return (state, dispatch) => {
    const sel = state.selection;
    const selectedInline = sel instanceof NodeSelection && sel.node.isInline;
    let $head = selectedInline ? state.doc.resolve(sel.from) : sel.$head;
    if (visual && $head.parent.isTextblock && drawnDir(state, $head) === "rtl") forward = !forward;
    if (selectedInline && forward) $head = state.doc.resolve(sel.to);
    const anchor = select ? (selectedInline ? (forward ? sel.from : sel.to) : sel.anchor) : null;
    let target: Selection | null = null;
    if ($head.parent.isTextblock && !(selectedInline && !select)) {
      const block = $head.parent;
      const offset = $head.parentOffset;
      const neighbour = forward ? $head.nodeAfter : $head.nodeBefore;
      if (!word && neighbour && neighbour.isInline && !neighbour.isText) {
        const from = forward ? $head.pos : $head.pos - neighbour.nodeSize;
        if (neighbour.type.name.startsWith("math_") && !select) target = NodeSelection.create(state.doc, from);
        else target = TextSelection.create(state.doc, forward ? from + neighbour.nodeSize : from);
      } else {
        const text = flatText(block);
        const step = word ? wordStep(text, offset, forward) : graphemeStep(text, offset, forward);
        if (step !== null) target = TextSelection.create(state.doc, $head.start() + step);
      }
    } else if (selectedInline && !select) {
      // A selected formula: the step lands on its far side.
      target = TextSelection.create(state.doc, $head.pos);
    }
    if (!target && $head.depth > 0) {
      const edge = state.doc.resolve(forward ? $head.after() : $head.before());
      const found = Selection.findFrom(edge, forward ? 1 : -1, select || word);
      if (found) target = found instanceof NodeSelection || select || word ? found : TextSelection.create(state.doc, found.head);
    }
    if (!target) return true;
    if (anchor !== null) {
      const head = target instanceof NodeSelection ? (forward ? target.to : target.from) : target.head;
      target = TextSelection.between(state.doc.resolve(anchor), state.doc.resolve(head));
    }
    if (dispatch) dispatch(state.tr.setSelection(target).scrollIntoView());
    return true;
  };
}

/// A motion to a fixed end of the document.
const toEnd = (end: boolean, select: boolean): Command => (state, dispatch) => {
  const target = end ? Selection.atEnd(state.doc) : Selection.atStart(state.doc);
  if (dispatch) {
    const sel = select ? TextSelection.between(state.selection.$anchor, target.$head) : target;
    dispatch(state.tr.setSelection(sel).scrollIntoView());
  }
  return true;
};

/// Runs a text command; a motion with no target still counts as done.
const inText = (command: Command, always = false) => (view: EditorView | null): boolean => {
  if (!view) return false;
  const ran = runInViewState(view, command);
  return ran || always;
};

/// Inserts pasted text as typed text, in the formula or the text.
function insertPasted(text: string, view: EditorView | null, formula: FormulaTarget | null): boolean {
  if (formula) {
    formula.type(text);
    return true;
  }
  if (!view || text === "") return false;
  return runInViewState(view, (state, dispatch) => {
    dispatch?.(state.tr.insertText(text).scrollIntoView());
    return true;
  });
}

/// Reads the clipboard and inserts its text; pending until the read settles.
const pasteText = (_args: readonly string[], view: EditorView | null, formula: FormulaTarget | null): Ran =>
  readClipboard().then(
    (text) => insertPasted(text, view, formula),
    () => false,
  );

const motion = (name: string, forward: boolean, word: boolean, visual: boolean): [string, EditingFunction][] =>
  [false, true].map((select) => [
    select ? `${name}-select` : name,
    {
      run: (_args, view, formula) => {
        if (formula) {
          // The formula editor keeps its own caret; it is left to right.
          if (select || word) return false;
          return formula.run(forward ? "moveToNextChar" : "moveToPreviousChar");
        }
        return inText(caretStep(forward, select, word, visual), true)(view);
      },
    },
  ]);

/// A function the interface serves, handed on with its arguments.
const handedOn = (name: string, accepts?: (args: readonly string[]) => boolean): [string, EditingFunction] => [
  name,
  { accepts, run: (args) => requestBindStep(name, { args }) },
];
const firstIs = (...allowed: string[]) => (args: readonly string[]) => args.length > 0 && allowed.includes(args[0]);
const oneDigit = (args: readonly string[]) => args.length === 1 && /^[0-9]$/.test(args[0]);

/// bookmark-save n: sets bookmark n, or clears it in its own block; slot 0
/// is where the last jump started, which only a jump sets.
const saveBookmark: EditingFunction = {
  accepts: oneDigit,
  run: ([n], view) => Number(n) !== 0 && inText(setBookmark(Number(n)))(view),
};

/// bookmark-goto n: to bookmark n, brought into view; 0 goes back to where
/// the last jump started. A slot that is not set is told, not skipped.
const goToSavedBookmark: EditingFunction = {
  accepts: oneDigit,
  run: ([n], view) => {
    if (!view) return false;
    const slot = Number(n);
    if (!runInViewState(view, goToBookmark(slot))) {
      toast(slot === 0 ? t(bookmarkTexts.nowhereBack) : t(bookmarkTexts.notSet, { n: slot }), "info");
      return false;
    }
    revealPosition(view, view.state.selection.head);
    return true;
  },
};

/// The editing functions built so far, by name.
export const editingFunctions: ReadonlyMap<string, EditingFunction> = new Map<string, EditingFunction>([
  ...motion("char-forward", true, false, false),
  ...motion("char-backward", false, false, false),
  ...motion("char-right", true, false, true),
  ...motion("char-left", false, false, true),
  ...motion("word-forward", true, true, false),
  ...motion("word-backward", false, true, false),
  ...motion("word-right", true, true, true),
  ...motion("word-left", false, true, true),
  ["buffer-begin", { run: (_a, view, formula) => (formula ? formula.run("moveToMathfieldStart") : inText(toEnd(false, false))(view)) }],
  ["buffer-end", { run: (_a, view, formula) => (formula ? formula.run("moveToMathfieldEnd") : inText(toEnd(true, false))(view)) }],
  ["buffer-begin-select", { run: (_a, view, formula) => !formula && inText(toEnd(false, true))(view) }],
  ["buffer-end-select", { run: (_a, view, formula) => !formula && inText(toEnd(true, true))(view) }],
  ["char-delete-backward", { run: (_a, view, formula) => (formula ? formula.run("deleteBackward") : inText(baseKeymap.Backspace)(view)) }],
  ["char-delete-forward", { run: (_a, view, formula) => (formula ? formula.run("deleteForward") : inText(baseKeymap.Delete)(view)) }],
  ["undo", { run: (_a, view, formula) => !formula && inText(undo)(view) }],
  ["redo", { run: (_a, view, formula) => !formula && inText(redo)(view) }],
  ["paste", { run: pasteText }],
  ["clipboard-paste", { run: pasteText }],
  ["clipboard-paste-simple", { run: pasteText }],
  ["bookmark-save", saveBookmark],
  ["bookmark-goto", goToSavedBookmark],
  handedOn("label-insert"),
  handedOn("float-insert", firstIs("figure")),
  handedOn("href-insert"),
  handedOn("listing-insert"),
  handedOn("dialog-show-new-inset", firstIs("ref", "graphics")),
  handedOn("dialog-toggle", firstIs("toc")),
  handedOn("inset-toggle"),
  handedOn("inset-dissolve"),
  handedOn("toolbar-toggle", firstIs("math", "math_panels")),
  handedOn("buffer-zoom-in"),
  handedOn("buffer-zoom-out"),
  handedOn("dialog-show", firstIs("mathdelimiter")),
  ...typingModeFunctions,
]);

/// The editing function a command's name and arguments name, when its
/// argument conditions hold; null otherwise.
export function editingFunction(name: string, args: readonly string[]): EditingFunction | null {
  const f = editingFunctions.get(name);
  if (!f || (f.accepts && !f.accepts(args))) return null;
  return f;
}
