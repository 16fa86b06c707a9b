/// Keeps the drawn blocks of a view when only the document's own attributes
/// change (its settings: faces, margins, paper and the like). The view
/// library redraws the whole document whenever the top node's markup
/// differs, creating every block's elements anew: on a long document that
/// alone freezes the page for seconds, and every block loses the skipped
/// drawing and the readings the pages keep for it. The top node draws
/// nothing of its attributes (the editor's own element takes its attributes
/// from the view's props), so its children can be updated in place, as for
/// any other change.
import type { Node as PMNode } from "prosemirror-model";
import type { EditorView } from "prosemirror-view";

// The parts of the view's internal description of the document used here.
interface DocDesc {
  node: PMNode;
  damage: number;
  update(node: PMNode, outer: unknown, inner: unknown, view: EditorView, pos: number): boolean;
  updateInner?(node: PMNode, outer: unknown, inner: unknown, view: EditorView, pos: number): void;
  keepsBlocks?: true;
}

/// Makes the view's current document description update in place for a
/// change of the document's attributes only; call again after every update
/// (the view replaces the description when it redraws the document). Does
/// nothing when the view's internals are not as expected.
export function keepDrawnBlocks(view: EditorView): void {
  const desc = (view as unknown as { docView?: DocDesc }).docView;
  if (!desc || desc.keepsBlocks || typeof desc.update !== "function" || typeof desc.updateInner !== "function") return;
  const update = desc.update.bind(desc);
  const updateInner = desc.updateInner.bind(desc);
  desc.update = (node, outer, inner, v, pos) => {
    // Damage beyond the children's (bit 4: the structure) is left to the library.
    if (pos === -1 && node.type === desc.node.type && !node.sameMarkup(desc.node) && (desc.damage & 4) === 0) {
      updateInner(node, outer, inner, v, pos);
      return true;
    }
    return update(node, outer, inner, v, pos);
  };
  desc.keepsBlocks = true;
}
