/// The page's own selection that the editor has not read yet. The browser
/// tells the editor of a selection moved by the keys or the pointer a task
/// later; a change landing in between (a page count, the writing checks'
/// marks) redraws the text and puts the editor's older selection back on
/// the page, so the writer's Shift+Ctrl+Left is undone as if never pressed.
/// A change that only redraws takes the unread one along.
/// Only a selection moved since the editor last drew one counts: where the
/// page puts a drawn caret at a place that reads back as another position
/// (beside hidden text), taking it would move the caret on every change.
import { TextSelection, type Transaction } from "prosemirror-state";
import type { EditorView } from "prosemirror-view";

type DrawnRange = { anchorNode: Node | null; anchorOffset: number; focusNode: Node | null; focusOffset: number };
const drawn = new WeakMap<EditorView, DrawnRange>();

const rangeOf = (sel: Selection): DrawnRange => ({ anchorNode: sel.anchorNode, anchorOffset: sel.anchorOffset, focusNode: sel.focusNode, focusOffset: sel.focusOffset });
const sameRange = (a: DrawnRange, b: DrawnRange) =>
  a.anchorNode === b.anchorNode && a.anchorOffset === b.anchorOffset && a.focusNode === b.focusNode && a.focusOffset === b.focusOffset;

/// Remembers the page's selection as `view` left it after taking a state.
export function rememberDrawnSelection(view: EditorView): void {
  const sel = view.dom.ownerDocument.getSelection();
  if (sel) drawn.set(view, rangeOf(sel));
  else drawn.delete(view);
}

/// The text selection the page shows in `view` when it was moved since the
/// editor last drew one and differs from the editor's, or null: only while the editor itself has the keys (a field
/// inside it, such as a formula's, keeps its own), not composing, and with
/// a text selection on both sides.
export function unreadSelection(view: EditorView): { anchor: number; head: number } | null {
  const doc = view.dom.ownerDocument;
  if (view.composing || doc.activeElement !== view.dom || !(view.state.selection instanceof TextSelection)) return null;
  const sel = doc.getSelection();
  if (!sel || sel.rangeCount === 0 || !sel.anchorNode || !sel.focusNode) return null;
  if (!view.dom.contains(sel.anchorNode) || !view.dom.contains(sel.focusNode)) return null;
  const last = drawn.get(view);
  if (!last || sameRange(last, rangeOf(sel))) return null;
  let anchor: number;
  let head: number;
  try {
    anchor = view.posAtDOM(sel.anchorNode, sel.anchorOffset);
    head = view.posAtDOM(sel.focusNode, sel.focusOffset);
  } catch {
    return null;
  }
  const size = view.state.doc.content.size;
  if (anchor < 0 || head < 0 || anchor > size || head > size) return null;
  const now = view.state.selection;
  if (anchor === now.anchor && head === now.head) return null;
  const { doc: state } = view.state;
  if (!state.resolve(anchor).parent.inlineContent || !state.resolve(head).parent.inlineContent) return null;
  return { anchor, head };
}

/// `tr` with the selection `view` shows but has not read, when `tr` only
/// redraws (a page count, the checks' marks: no change to the document, no
/// selection or stored marks of its own). A change to the document is the
/// work of a command or a press, which acts on the editor's selection and
/// sets what follows it.
export function takeUnreadSelection(tr: Transaction, view: EditorView): Transaction {
  if (tr.docChanged || tr.selectionSet || tr.storedMarksSet) return tr;
  const seen = unreadSelection(view);
  if (!seen) return tr;
  return tr.setSelection(TextSelection.create(tr.doc, seen.anchor, seen.head));
}

/// Reads into the editor the selection the page shows and it has not read,
/// so that a key acts on what the writer sees (the view's first key
/// handler). Answers false, leaving the key to the handlers after it.
export function readUnreadSelection(view: EditorView): false {
  const seen = unreadSelection(view);
  if (seen) view.dispatch(view.state.tr.setSelection(TextSelection.create(view.state.doc, seen.anchor, seen.head)));
  return false;
}
