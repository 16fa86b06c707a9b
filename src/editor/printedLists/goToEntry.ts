/// Where a press on a printed list's row takes the caret.
import { NodeSelection, TextSelection, type Selection } from "prosemirror-state";
import type { EditorView } from "prosemirror-view";

/// Puts the caret at the entry that starts at `pos` (before an entry in the
/// text, at the start of a heading, inside a float's caption) and scrolls
/// there; false when nothing stands there any more.
export function goToEntry(view: EditorView, pos: number): boolean {
  const doc = view.state.doc;
  if (pos < 0 || pos >= doc.content.size) return false;
  const node = doc.nodeAt(pos);
  if (!node) return false;
  let selection: Selection;
  if (node.isInline) selection = TextSelection.create(doc, pos);
  else if (node.isTextblock) selection = TextSelection.create(doc, pos + 1);
  else if (node.isAtom) selection = NodeSelection.create(doc, pos);
  else selection = TextSelection.near(doc.resolve(pos + 1));
  view.focus();
  view.dispatch(view.state.tr.setSelection(selection).scrollIntoView());
  return true;
}
