/// The document's macros block holds its macros and preamble for the
/// export: it is not drawn on the page, so the caret never stays in it. A
/// selection that lands inside one goes to the text after it (before it when
/// nothing follows), so nothing typed goes into text no one sees.
import type { Node as PMNode } from "prosemirror-model";
import { Plugin, PluginKey, Selection, TextSelection, type EditorState, type Transaction } from "prosemirror-state";

/// The selection `state` should have instead of its own, or null when its
/// own touches no macros block.
function outOfMacros(state: EditorState): Selection | null {
  const { $from, $to } = state.selection;
  const inside = (depthOf: typeof $from) => {
    for (let d = depthOf.depth; d > 0; d--) if (depthOf.node(d).type.name === "macros") return depthOf.before(d);
    return null;
  };
  const at = inside($from) ?? inside($to);
  if (at === null) return null;
  return placeBeside(state.doc, at);
}

/// A text position after the block at `pos` (or before it when none follows).
function placeBeside(doc: PMNode, pos: number): Selection {
  const block = doc.nodeAt(pos)!;
  const after = pos + block.nodeSize;
  const forward = Selection.findFrom(doc.resolve(Math.min(after, doc.content.size)), 1, true);
  if (forward && forward.from >= after) return forward;
  return Selection.findFrom(doc.resolve(pos), -1, true) ?? TextSelection.create(doc, after);
}

/// The plugin that keeps the selection out of macros blocks.
export function macrosOffPagePlugin(): Plugin {
  const fix = (state: EditorState): Transaction | null => {
    const moved = outOfMacros(state);
    return moved ? state.tr.setSelection(moved) : null;
  };
  return new Plugin({
    key: new PluginKey("macros off the page"),
    appendTransaction: (_trs, _old, state) => fix(state),
    view: (view) => {
      const settle = () => {
        if (view.isDestroyed) return;
        const tr = fix(view.state);
        if (tr) view.dispatch(tr);
      };
      // A document put in whole starts with its caret at its first text,
      // which may be its macros.
      queueMicrotask(settle);
      return { update: (_v, prev) => void (prev.doc !== view.state.doc && queueMicrotask(settle)) };
    },
  });
}
