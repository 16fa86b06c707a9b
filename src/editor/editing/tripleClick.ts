/// Triple clicks counted by the press itself. ProseMirror tells a double or
/// triple click by the time that passes between its handling of one press
/// and the next (500 ms), so when the page is busy between the second press
/// and the third (a formula being laid out, a machine under load) it takes
/// the third press for a new single click and leaves a caret where the
/// writer asked for the paragraph. The press's own count (`detail`) was
/// made by the toolkit from the presses' own times and the system's
/// double-click setting, and it does not change with how late the page
/// reads it: a third press selects what ProseMirror's triple click selects,
/// through the same handlers, whenever the page gets to it.
import { NodeSelection, Plugin, Selection, TextSelection, type EditorState } from "prosemirror-state";
import type { EditorView } from "prosemirror-view";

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

/// Whether another plugin takes a triple click at `pos` itself, asked as
/// ProseMirror asks: the nodes around the press from the innermost out,
/// then the whole editor.
function takenByHandler(view: EditorView, pos: number, inside: number, event: MouseEvent): boolean {
  if (inside >= 0) {
    const $pos = view.state.doc.resolve(inside);
    for (let depth = $pos.depth + 1; depth > 0; depth--) {
      const direct = depth > $pos.depth;
      const node = direct ? $pos.nodeAfter : $pos.node(depth);
      if (node && view.someProp("handleTripleClickOn", (f) => f(view, pos, node, $pos.before(depth), event, direct))) return true;
    }
  }
  return !!view.someProp("handleTripleClick", (f) => f(view, pos, event));
}

export function tripleClickPlugin(): Plugin {
  return new Plugin({
    props: {
      handleDOMEvents: {
        mousedown: (view, event) => {
          if (event.detail !== 3 || event.button !== 0 || event.ctrlKey || event.metaKey || event.altKey || event.shiftKey) return false;
          const at = view.posAtCoords({ left: event.clientX, top: event.clientY });
          if (!at) return false;
          if (!takenByHandler(view, at.pos, at.inside, event)) {
            const selection = tripleClickSelection(view.state, at.inside);
            if (!selection) return false;
            if (!view.hasFocus()) view.focus();
            if (!view.state.selection.eq(selection)) view.dispatch(view.state.tr.setSelection(selection).setMeta("pointer", true));
          }
          event.preventDefault();
          return true;
        },
      },
    },
  });
}
