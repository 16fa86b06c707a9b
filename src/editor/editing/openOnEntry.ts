/// A closed foldable node that the caret enters opens: when a transaction
/// sets the selection inside a node whose `open` attribute is false, that
/// node's `open` becomes true. Footnotes stay closed while the document shows
/// its footnotes at the foot of the page, where they are read anyway.
import { Plugin } from "prosemirror-state";
import { readSetting } from "../document/settings";

/// The plugin.
export function openOnEntryPlugin(): Plugin {
  return new Plugin({
    appendTransaction(trs, _old, state) {
      if (!trs.some((tr) => tr.selectionSet)) return null;
      const { $head } = state.selection;
      const atFoot = readSetting(state.doc.attrs, "footnotes") === "foot";
      const tr = state.tr;
      for (let d = $head.depth; d > 0; d--) {
        const node = $head.node(d);
        if (node.attrs.open !== false) continue;
        if (atFoot && node.type.name === "footnote") continue;
        tr.setNodeAttribute($head.before(d), "open", true);
      }
      return tr.docChanged ? tr.setMeta("addToHistory", false) : null;
    },
  });
}
