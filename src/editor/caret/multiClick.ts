/// Double and triple presses, counted by the press itself. ProseMirror (and
/// any count kept here from the times the page handled the presses) tells
/// a double or triple click by the time that passes between the handling of
/// one press and the next, so when the page is busy between the presses (a
/// formula being laid out, a machine under load) it takes the later press
/// for a new single click and leaves a caret where the writer asked for a
/// word or the paragraph. The press's own count (`detail`) was made by the
/// toolkit from the presses' own times and the system's double-click
/// setting, and it does not change with how late the page reads it.
import { NodeSelection, Selection, TextSelection, type EditorState } from "prosemirror-state";
import type { EditorView } from "prosemirror-view";

/// Which press in a row a mouse press is: 1, 2 or 3, a fourth starting
/// over as a single click. A press that carries no count (a pointer press,
/// which engines give 0, or one made by a script) is a single click.
export function pressCount(e: { detail: number }): number {
  return e.detail >= 1 ? 1 + ((e.detail - 1) % 3) : 1;
}

/// What a triple click at `inside` (the position before the innermost node
/// the press landed in, or −1 for none) selects: the text of the nearest
/// block of text around it, or else the nearest node that can be selected.
export function tripleClickSelection(state: EditorState, inside: number): Selection | null {
  const doc = state.doc;
  if (inside < 0) return doc.inlineContent ? TextSelection.create(doc, 0, doc.content.size) : null;
  const $pos = doc.resolve(inside);
  for (let depth = $pos.depth + 1; depth > 0; depth--) {
    const node = depth > $pos.depth ? $pos.nodeAfter : $pos.node(depth);
    if (!node) continue;
    const at = $pos.before(depth);
    if (node.inlineContent) return TextSelection.create(doc, at + 1, at + 1 + node.content.size);
    if (NodeSelection.isSelectable(node)) return NodeSelection.create(doc, at);
  }
  return null;
}

/// Whether another plugin takes a double (`count` 2) or triple click at
/// `pos` itself, asked as ProseMirror asks: the nodes around the press from
/// the innermost out, then the whole editor.
export function takenByHandler(view: EditorView, count: 2 | 3, pos: number, inside: number, event: MouseEvent): boolean {
  const on = count === 2 ? "handleDoubleClickOn" : "handleTripleClickOn";
  if (inside >= 0) {
    const $pos = view.state.doc.resolve(inside);
    for (let depth = $pos.depth + 1; depth > 0; depth--) {
      const direct = depth > $pos.depth;
      const node = direct ? $pos.nodeAfter : $pos.node(depth);
      if (node && view.someProp(on, (f) => f(view, pos, node, $pos.before(depth), event, direct))) return true;
    }
  }
  if (count === 2) return !!view.someProp("handleDoubleClick", (f) => f(view, pos, event));
  return !!view.someProp("handleTripleClick", (f) => f(view, pos, event));
}
