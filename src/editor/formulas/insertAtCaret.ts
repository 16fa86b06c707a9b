import { NodeSelection, Selection, TextSelection, type EditorState, type Transaction } from "prosemirror-state";

const formulas: ReadonlySet<string> = new Set(["math_inline", "math_display"]);

/// Where a node inserted at the caret goes when a whole formula is selected:
/// never over the formula, but at the nearest place after it. Returns the
/// transaction moving the caret there (adding an empty paragraph when the
/// displayed formula ends its container), null when no formula is selected
/// (insert as usual), or "blocked" when that place is again a formula, in
/// which case nothing should be inserted.
export function caretOffSelectedFormula(state: EditorState): Transaction | null | "blocked" {
  const sel = state.selection;
  if (!(sel instanceof NodeSelection) || !formulas.has(sel.node.type.name)) return null;
  const after = state.doc.resolve(sel.to);
  const next = after.nodeAfter;
  if (next && formulas.has(next.type.name)) return "blocked";
  const tr = state.tr;
  if (sel.node.isInline) return tr.setSelection(TextSelection.create(state.doc, sel.to));
  if (next) {
    const found = Selection.findFrom(after, 1, true);
    if (found) return tr.setSelection(found);
  }
  const paragraph = state.schema.nodes.paragraph;
  if (!after.parent.canReplaceWith(after.index(), after.index(), paragraph)) return "blocked";
  tr.insert(sel.to, paragraph.create());
  return tr.setSelection(TextSelection.create(tr.doc, sel.to + 1));
}
