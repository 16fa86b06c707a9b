/// Caret fix-ups after a paste: a paste that leaves a whole inline formula
/// selected (none was before) puts the caret just before it instead, so the
/// typing that follows does not replace it; a caret left inside a figure,
/// table or program float after the end of a paste that ended with such a
/// float goes to a new empty paragraph right after the pasted one.
import { NodeSelection, Plugin, TextSelection, type Transaction } from "prosemirror-state";
import { schema } from "../document/schema";

const floats = new Set(["figure", "table_float", "code_float"]);

const isPaste = (tr: Transaction) => tr.getMeta("paste") === true || tr.getMeta("uiEvent") === "paste";

/// The plugin.
export function afterPastePlugin(): Plugin {
  return new Plugin({
    appendTransaction(trs, old, state) {
      const paste = trs[trs.length - 1];
      if (!isPaste(paste)) return null;
      const sel = state.selection;
      const wasFormula = old.selection instanceof NodeSelection && old.selection.node.type === schema.nodes.math_inline;
      if (sel instanceof NodeSelection && sel.node.type === schema.nodes.math_inline && !wasFormula) {
        return state.tr.setSelection(TextSelection.create(state.doc, sel.from));
      }
      if (!sel.empty) return null;
      const end = paste.mapping.map(old.selection.to);
      const $end = state.doc.resolve(Math.min(end, state.doc.content.size));
      const before = $end.nodeBefore;
      if (!before || !floats.has(before.type.name)) return null;
      const $h = sel.$head;
      for (let d = $h.depth; d > 0; d--) {
        if (!floats.has($h.node(d).type.name) || $h.before(d) < end) continue;
        const tr = state.tr.insert(end, schema.nodes.paragraph.create());
        return tr.setSelection(TextSelection.create(tr.doc, end + 1));
      }
      return null;
    },
  });
}
