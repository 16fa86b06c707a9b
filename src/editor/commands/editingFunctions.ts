/// The caret motions and editing functions the command table runs itself:
/// in the text through editor commands, inside a formula by pressing the
/// equivalent keys in the formula editor's own field, so that the formula
/// keeps its own caret logic. Functions that need the interface are handed
/// on with `requestBindStep`.
import { baseKeymap } from "prosemirror-commands";
import { redo, undo } from "prosemirror-history";
import type { Node as PMNode } from "prosemirror-model";
import { NodeSelection, Selection, TextSelection, type Command } from "prosemirror-state";
import type { EditorView } from "prosemirror-view";
import { runInViewState } from "./inView";
import { requestBindStep } from "./bindStep";
import { samePlace, type FormulaTarget } from "../formulas/formulaTarget";
import { typingModeFunctions } from "./typingMode";
import { goToBookmark, revealPosition, scrollerOf, setBookmark } from "../navigation";
import { t, textKey } from "../language/uiLanguage";
import { toast } from "../notices/notices";
import { keyPlatform } from "./keyPlatform";
import {
  collapseSelection,
  documentEdge,
  insetEdge,
  lineTarget,
  moveByLine,
  paragraphStep,
  selectParagraph,
  selectWord,
  transposeCharacters,
  unitWalk,
  walkMotion,
} from "./caretMotions";
import { copySelection, pasteFunction } from "./clipboardCommands";
import { textFunctions } from "./textFunctions";

export { useClipboardReader, type ClipboardReader } from "./clipboardCommands";

/// The texts the editing functions show.
export const bookmarkTexts = Object.freeze({
  nowhereBack: textKey("There is nowhere to go back to yet."),
  notSet: textKey("Bookmark {n} is not set."),
});

export const editingTexts = Object.freeze({
  noNote: textKey("There is no note in this document."),
  captionWhere: textKey("Put the caret on a figure or a table to give it a caption."),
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

type Run = EditingFunction["run"];

/// Runs a text command; a motion with no target still counts as done.
const inText = (command: Command, always = false) => (view: EditorView | null): boolean => {
  if (!view) return false;
  const ran = runInViewState(view, command);
  return ran || always;
};

/// The editor's own handling of a key (its key maps, as a press would
/// reach them); false when nothing there took it.
function editorKey(view: EditorView, key: string, shift = false): boolean {
  const event = new KeyboardEvent("keydown", { key, shiftKey: shift, bubbles: true, cancelable: true });
  return view.someProp("handleKeyDown", (f) => f(view, event)) === true;
}

const mac = () => keyPlatform() === "mac";
/// The formula editor's modifier for a word step.
const wordModifier = () => (mac() ? "Alt+" : "Control+");

// ---- motions ----

type MotionKind = "char" | "word" | "line" | "vertical";

/// A motion inside a formula, by its keys. Home or End that left the
/// caret where it was (the formula's start or end) are followed by the
/// arrow that way, and Home or End again while the formula stays the one
/// being edited, so that line-begin at a formula's start leaves it.
function formulaMotion(formula: FormulaTarget, kind: MotionKind, forward: boolean, select: boolean): boolean {
  const shift = select ? "Shift+" : "";
  const arrow = forward ? "ArrowRight" : "ArrowLeft";
  if (kind === "char") formula.key(shift + arrow);
  else if (kind === "word") formula.key(shift + wordModifier() + arrow);
  else if (kind === "vertical") formula.key(shift + (forward ? "ArrowDown" : "ArrowUp"));
  else {
    const edge = forward ? "End" : "Home";
    const before = formula.place();
    formula.key(shift + edge);
    if (!select && samePlace(before, formula.place())) {
      formula.key(arrow);
      if (formula.isActive()) formula.key(edge);
    }
  }
  return true;
}

const motion = (name: string, kind: MotionKind, forward: boolean, visual = false): [string, EditingFunction][] =>
  [false, true].map((select) => [
    select ? `${name}-select` : name,
    {
      run: (_args, view, formula) => {
        if (formula) return formulaMotion(formula, kind, forward, select);
        if (!view) return false;
        if (kind === "line" || kind === "vertical") return moveByLine(view, forward, kind === "vertical", select);
        return inText(walkMotion(forward, kind === "word", select, visual), true)(view);
      },
    },
  ]);

/// Runs `command` in the text, leaving a formula being edited first; when
/// the formula cannot be left, nothing is done.
const outside = (command: (view: EditorView) => boolean): Run => (_args, view, formula) => {
  if (formula && !formula.leave()) return false;
  return view ? command(view) : false;
};

/// A function with its own form in a formula, else the text's.
const both = (inFormula: (formula: FormulaTarget, args: readonly string[]) => boolean, inTextRun: (view: EditorView, args: readonly string[]) => boolean): Run =>
  (args, view, formula) => (formula ? inFormula(formula, args) : view ? inTextRun(view, args) : false);

const pressing = (...keys: string[]) => (formula: FormulaTarget) => {
  for (const key of keys) formula.key(key);
  return true;
};

// ---- deleting ----

/// Deletes the selection, or else one unit (a character or a word) that way.
const deleteUnit = (forward: boolean, word: boolean): Command => (state, dispatch) => {
  const sel = state.selection;
  if (!sel.empty) {
    dispatch?.(state.tr.deleteSelection().scrollIntoView());
    return true;
  }
  const target = unitWalk(state, sel.$head, forward, word, true);
  if (!target || target.head === sel.head) return false;
  const from = Math.min(target.head, sel.head);
  const to = Math.max(target.head, sel.head);
  dispatch?.(state.tr.setSelection(TextSelection.create(state.doc, from, to)).deleteSelection().scrollIntoView());
  return true;
};

const charDelete = (forward: boolean): Run =>
  both(
    pressing(forward ? "Delete" : "Backspace"),
    (view) => editorKey(view, forward ? "Delete" : "Backspace") || runInViewState(view, deleteUnit(forward, false)),
  );

const wordDelete = (forward: boolean): Run =>
  both(
    pressing(`Shift+${wordModifier()}${forward ? "ArrowRight" : "ArrowLeft"}`, forward ? "Delete" : "Backspace"),
    (view) => runInViewState(view, deleteUnit(forward, true)),
  );

/// line-delete-forward in the text: from the caret to its visual line's end.
function deleteToLineEnd(view: EditorView): boolean {
  const sel = view.state.selection;
  if (!sel.empty) return runInViewState(view, deleteUnit(true, false));
  const end = lineTarget(view, sel.head, true, false);
  if (end === null || end <= sel.head) return false;
  return runInViewState(view, (state, dispatch) => {
    dispatch?.(state.tr.delete(sel.head, end).scrollIntoView());
    return true;
  });
}

/// paragraph-break in the text: the editor's Enter, else the block split.
const breakParagraph = (view: EditorView) => editorKey(view, "Enter") || runInViewState(view, baseKeymap.Enter);

// ---- scrolling ----

function lineHeight(view: EditorView): number {
  const value = parseFloat(view.dom.ownerDocument.defaultView?.getComputedStyle(view.dom).lineHeight ?? "");
  return Number.isFinite(value) && value > 0 ? value : 20;
}

function caretBox(view: EditorView): { left: number; top: number; bottom: number } | null {
  try {
    return view.coordsAtPos(view.state.selection.head);
  } catch {
    return null;
  }
}

/// scroll line up / line down: the editor area by one line.
function scrollLine(view: EditorView, down: boolean): boolean {
  scrollerOf(view).scrollTop += (down ? 1 : -1) * lineHeight(view);
  return true;
}

/// screen-recenter: the caret to the middle of the editor area.
function recenter(view: EditorView): boolean {
  const box = caretBox(view);
  if (!box) return false;
  const scroller = scrollerOf(view);
  const area = scroller === scroller.ownerDocument.scrollingElement ? { top: 0, height: scroller.clientHeight } : scroller.getBoundingClientRect();
  scroller.scrollTop += (box.top + box.bottom) / 2 - (area.top + area.height / 2);
  return true;
}

/// screen-up / screen-down: the editor area by nine tenths of its height,
/// the caret then where it stood on the screen (the document's end or
/// start when there is no text there).
function screenStep(view: EditorView, down: boolean, select: boolean): boolean {
  const box = caretBox(view);
  const scroller = scrollerOf(view);
  scroller.scrollTop += (down ? 1 : -1) * scroller.clientHeight * 0.9;
  let to: number | null = null;
  if (box) {
    const found = view.posAtCoords({ left: box.left, top: (box.top + box.bottom) / 2 });
    to = found ? found.pos : null;
  }
  const state = view.state;
  if (to === null) to = (down ? Selection.atEnd(state.doc) : Selection.atStart(state.doc)).head;
  const $to = state.doc.resolve(to);
  view.dispatch(state.tr.setSelection(select ? TextSelection.between(state.selection.$anchor, $to) : Selection.near($to)));
  return true;
}

// ---- notes, captions, lists ----

/// note-next: into the first note after the caret, from the top again
/// after the last; told when the document has none.
const nextNote: Command = (state, dispatch) => {
  const starts: number[] = [];
  state.doc.descendants((node, pos) => {
    if (node.type.name === "note") starts.push(pos);
    return true;
  });
  if (starts.length === 0) {
    toast(t(editingTexts.noNote), "info");
    return true;
  }
  const head = state.selection.head;
  const at = starts.find((s) => s >= head) ?? starts[0];
  const inside = Selection.findFrom(state.doc.resolve(at + 1), 1, true);
  if (!inside) return false;
  dispatch?.(state.tr.setSelection(inside).scrollIntoView());
  return true;
};

/// caption-insert: the figure or table at the caret shows its caption.
const insertCaption: Command = (state, dispatch) => {
  const sel = state.selection;
  let float: { node: PMNode; pos: number } | null = null;
  const isFloat = (node: PMNode) => node.type.name === "figure" || node.type.name === "table_float";
  if (sel instanceof NodeSelection && isFloat(sel.node)) float = { node: sel.node, pos: sel.from };
  for (let d = sel.$from.depth; !float && d > 0; d--) {
    const node = sel.$from.node(d);
    if (isFloat(node)) float = { node, pos: sel.$from.before(d) };
  }
  if (!float) {
    toast(t(editingTexts.captionWhere), "info");
    return true;
  }
  if (float.node.attrs.captioned !== false) return true;
  if (dispatch) {
    const tr = state.tr.setNodeMarkup(float.pos, undefined, { ...float.node.attrs, captioned: true });
    if (sel instanceof NodeSelection) tr.setSelection(NodeSelection.create(tr.doc, float.pos));
    dispatch(tr);
  }
  return true;
};

/// The number the last numbered list ending before `pos` ends on; null
/// when there is none.
function lastNumberBefore(doc: PMNode, pos: number): number | null {
  let last: number | null = null;
  doc.descendants((node, at) => {
    if (at >= pos) return false;
    if (node.type.name === "ordered_list" && at + node.nodeSize <= pos) {
      last = (node.attrs.order as number) + node.childCount - 1;
      return false;
    }
    return true;
  });
  return last;
}

/// layout Enumerate-Resume: a numbered list going on from the last one before it.
function resumeNumbering(view: EditorView): boolean {
  const layout = textFunctions.get("layout");
  const last = lastNumberBefore(view.state.doc, view.state.selection.from);
  if (!layout || !layout(["Enumerate"], view)) return false;
  if (last === null) return true;
  const $from = view.state.selection.$from;
  for (let d = $from.depth; d > 0; d--) {
    const node = $from.node(d);
    if (node.type.name === "ordered_list") {
      view.dispatch(view.state.tr.setNodeMarkup($from.before(d), undefined, { ...node.attrs, order: last + 1 }));
      break;
    }
  }
  return true;
}

// ---- handed on ----

/// A function the interface serves, handed on with its arguments.
const handedOn = (name: string, accepts?: (args: readonly string[]) => boolean): [string, EditingFunction] => [
  name,
  { accepts, run: (args) => requestBindStep(name, { args }) },
];
const firstIs = (...allowed: string[]) => (args: readonly string[]) => args.length > 0 && allowed.includes(args[0]);
const oneDigit = (args: readonly string[]) => args.length === 1 && /^[0-9]$/.test(args[0]);
const lineUpOrDown = (args: readonly string[]) => args.length === 2 && args[0] === "line" && (args[1] === "up" || args[1] === "down");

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

const undoKeys = () => (mac() ? "Meta+z" : "Control+z");
const redoKeys = () => (mac() ? "Meta+Shift+z" : "Control+y");

const run = (f: Run): EditingFunction => ({ run: f });

/// The editing functions, by name.
export const editingFunctions: ReadonlyMap<string, EditingFunction> = new Map<string, EditingFunction>([
  ...motion("char-forward", "char", true),
  ...motion("char-backward", "char", false),
  ...motion("char-right", "char", true, true),
  ...motion("char-left", "char", false, true),
  ...motion("word-forward", "word", true),
  ...motion("word-backward", "word", false),
  ...motion("word-right", "word", true, true),
  ...motion("word-left", "word", false, true),
  ...motion("line-begin", "line", false),
  ...motion("line-end", "line", true),
  ...motion("up", "vertical", false),
  ...motion("down", "vertical", true),
  ["escape", run(both(pressing("Escape"), (view) => runInViewState(view, collapseSelection)))],
  ["buffer-begin", run(outside(inText(documentEdge(false, false))))],
  ["buffer-end", run(outside(inText(documentEdge(true, false))))],
  ["buffer-begin-select", run(outside(inText(documentEdge(false, true))))],
  ["buffer-end-select", run(outside(inText(documentEdge(true, true))))],
  ["paragraph-up", run(outside(inText(paragraphStep(false, false))))],
  ["paragraph-down", run(outside(inText(paragraphStep(true, false))))],
  ["paragraph-up-select", run(outside(inText(paragraphStep(false, true))))],
  ["paragraph-down-select", run(outside(inText(paragraphStep(true, true))))],
  ["paragraph-select", run(outside(inText(selectParagraph)))],
  ["word-select", run(outside(inText(selectWord)))],
  ["chars-transpose", run(outside(inText(transposeCharacters)))],
  ["note-next", run(outside(inText(nextNote)))],
  ["screen-up", run(outside((view) => screenStep(view, false, false)))],
  ["screen-down", run(outside((view) => screenStep(view, true, false)))],
  ["screen-up-select", run(outside((view) => screenStep(view, false, true)))],
  ["screen-down-select", run(outside((view) => screenStep(view, true, true)))],
  ["screen-recenter", run(outside(recenter))],
  ["screen-show-cursor", run(outside((view) => (view.dispatch(view.state.tr.scrollIntoView()), true)))],
  ["inset-begin", run(both(pressing("Home"), inText(insetEdge(false, false))))],
  ["inset-end", run(both(pressing("End"), inText(insetEdge(true, false))))],
  ["inset-begin-select", run(both(pressing("Shift+Home"), inText(insetEdge(false, true))))],
  ["inset-end-select", run(both(pressing("Shift+End"), inText(insetEdge(true, true))))],
  ["char-delete-backward", run(charDelete(false))],
  ["char-delete-forward", run(charDelete(true))],
  ["word-delete-backward", run(wordDelete(false))],
  ["word-delete-forward", run(wordDelete(true))],
  ["line-delete-forward", run(both(pressing("Shift+End", "Delete"), deleteToLineEnd))],
  ["paragraph-break", run(outside(breakParagraph))],
  [
    "cell-forward",
    run(both((f) => f.run("cellForward") || f.leave(), (view) => editorKey(view, "Tab"))),
  ],
  [
    "cell-backward",
    run(both((f) => f.run("cellBackward") || f.leave(), (view) => editorKey(view, "Tab", true))),
  ],
  ["tab-insert", run(both(pressing("Tab"), (view) => editorKey(view, "Tab")))],
  ["tab-delete", run(both(pressing("Shift+Tab"), (view) => editorKey(view, "Tab", true)))],
  ["undo", run(both((f) => pressing(undoKeys())(f), (view) => runInViewState(view, undo)))],
  ["redo", run(both((f) => pressing(redoKeys())(f), (view) => runInViewState(view, redo)))],
  ["copy", run((_a, view, formula) => copySelection(false, view, formula))],
  ["cut", run((_a, view, formula) => copySelection(true, view, formula))],
  ["paste", run((_a, view, formula) => pasteFunction(true, false)(view, formula))],
  ["clipboard-paste", run((_a, view, formula) => pasteFunction(true, false)(view, formula))],
  ["clipboard-paste-simple", run((_a, view, formula) => pasteFunction(false, true)(view, formula))],
  ["scroll", { accepts: lineUpOrDown, run: (args, view) => !!view && scrollLine(view, args[1] === "down") }],
  ["caption-insert", run(outside(inText(insertCaption)))],
  ["layout", { accepts: firstIs("Enumerate-Resume"), run: outside(resumeNumbering) }],
  // The tracked changes are the versions' side, served by the window.
  handedOn("change-accept"),
  handedOn("change-next"),
  handedOn("change-previous"),
  ["bookmark-save", saveBookmark],
  ["bookmark-goto", goToSavedBookmark],
  // The editor's own context menu at the caret, as Shift+F10 opens it.
  ["inset-settings", run(outside((view) => editorKey(view, "F10", true)))],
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
