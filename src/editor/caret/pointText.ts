/// The text under a point by the browser's own caret at that point. On a
/// page set in columns (and on a piece moved onto a left-hand page) the
/// pieces of the one flow are drawn moved from where the flow lays them, and
/// the editor's hit test weighs a point against the box of the block a piece
/// belongs to, which stays where the flow draws it: the browser's caret
/// follows the text as drawn.
import type { EditorView } from "prosemirror-view";

/// Whether the page draws pieces moved from their place in the flow.
export function movesPieces(view: EditorView, target: Element | null): boolean {
  return (view.dom as HTMLElement).dataset.columns !== undefined || target?.closest(".flow-run") != null;
}

/// The document position of the text under (x, y), or null when the point
/// is on no text of the editor's own (a formula, a widget, the page's blank).
export function textPositionAt(view: EditorView, x: number, y: number): number | null {
  const doc = view.dom.ownerDocument as Document & {
    caretPositionFromPoint?: (x: number, y: number) => { offsetNode: Node; offset: number } | null;
    caretRangeFromPoint?: (x: number, y: number) => Range | null;
  };
  let node: Node | null = null;
  let offset = 0;
  const p = doc.caretPositionFromPoint?.(x, y);
  if (p) ({ offsetNode: node, offset } = p);
  else {
    const r = doc.caretRangeFromPoint?.(x, y);
    if (r) [node, offset] = [r.startContainer, r.startOffset];
  }
  const parent = node?.parentElement;
  if (!node || node.nodeType !== 3 || !parent || !view.dom.contains(parent)) return null;
  if (parent.closest("[contenteditable='false'], .math-inline, .math-block")) return null;
  try {
    return view.posAtDOM(node, offset);
  } catch {
    return null;
  }
}
