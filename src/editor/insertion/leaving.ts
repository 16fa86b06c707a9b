/// Leaving a container (a table, a box, a program, a quotation …) for a
/// paragraph after it: Escape, and an arrow at its last text position.
import type { ResolvedPos } from "prosemirror-model";
import { Selection, TextSelection, type Command, type EditorState, type Transaction } from "prosemirror-state";
import type { EditorView } from "prosemirror-view";
import { schema } from "../document/schema";

/// Nodes that hold text inside a container without being one themselves.
const passedThrough: ReadonlySet<string> = new Set([
  "list_item", "table_row", "table_cell", "table_header", "caption", "description_item", "description_term", "description_body", "footnote", "marginal",
]);
const floats: ReadonlySet<string> = new Set(["table_float", "code_float", "figure"]);

/// The container of the caret: its innermost ancestor that is no text block
/// (a program is one), no list item, row, cell, caption, part of a
/// description, footnote or margin note; a table or program inside a float
/// counts as the float. Answers its depth, or null at the top level.
export function containerDepth($pos: ResolvedPos): number | null {
  for (let d = $pos.depth; d > 0; d--) {
    const node = $pos.node(d);
    if (node.isTextblock && node.type !== schema.nodes.code_block) continue;
    if (passedThrough.has(node.type.name)) continue;
    if ((node.type === schema.nodes.table || node.type === schema.nodes.code_block) && d > 1 && floats.has($pos.node(d - 1).type.name)) return d - 1;
    return d;
  }
  return null;
}

/// Puts the caret at `pos`'s text block, making a paragraph there when the
/// block at `pos` is no text block.
function caretInto(tr: Transaction, pos: number, forward: boolean): Transaction {
  const $pos = tr.doc.resolve(pos);
  const next = forward ? $pos.nodeAfter : $pos.nodeBefore;
  if (next?.isTextblock && next.type !== schema.nodes.code_block) {
    return tr.setSelection(TextSelection.create(tr.doc, forward ? pos + 1 : pos - 1));
  }
  tr.insert(pos, schema.nodes.paragraph.create());
  return tr.setSelection(TextSelection.create(tr.doc, pos + 1));
}

/// Escape: the caret goes after the container, into the text block that
/// follows it or a new paragraph made there. Not in a footnote or margin note.
export const leaveContainer: Command = (state, dispatch) => {
  const $h = state.selection.$head;
  for (let d = $h.depth; d > 0; d--) if ($h.node(d).type === schema.nodes.footnote || $h.node(d).type === schema.nodes.marginal) return false;
  const d = containerDepth($h);
  if (d === null) return false;
  const after = $h.after(d);
  const $after = state.doc.resolve(after);
  if (!($after.nodeAfter?.isTextblock) && !$after.parent.canReplaceWith($after.index(), $after.index(), schema.nodes.paragraph)) return false;
  if (dispatch) dispatch(caretInto(state.tr, after, true).scrollIntoView());
  return true;
};

/// Whether the caret's text position is the last (`forward`) or first
/// text position of the container at depth `d`.
function atContainerEdge(state: EditorState, $h: ResolvedPos, d: number, forward: boolean): boolean {
  const tb = $h.depth;
  if (!$h.parent.isTextblock) return false;
  if (forward ? $h.pos !== $h.end(tb) : $h.pos !== $h.start(tb)) return false;
  const from = forward ? $h.after(tb) : $h.before(tb);
  const further = TextSelection.findFrom(state.doc.resolve(from), forward ? 1 : -1, true);
  const inside = further && further.from > $h.before(d) && further.to < $h.after(d);
  return !inside;
}

/// Whether the text at `pos` runs right to left in the view.
function rightToLeft(view: EditorView, pos: number): boolean {
  const { node } = view.domAtPos(pos);
  const el = node instanceof Element ? node : node.parentElement;
  return !!el && view.dom.ownerDocument.defaultView?.getComputedStyle(el).direction === "rtl";
}

/// An arrow key at the container's last (or first) text position, with
/// nowhere further for the editor to go: a new paragraph after the
/// container (Down, or Left or Right forward in the text's direction) or
/// before it (Up, or backward) takes the caret.
export function leaveByArrow(key: "up" | "down" | "left" | "right"): Command {
  return (state, dispatch, view) => {
    const sel = state.selection;
    if (!sel.empty) return false;
    const $h = sel.$head;
    const forward = key === "down" || key === "up" ? key === "down" : (key === "right") !== (view ? rightToLeft(view, $h.pos) : false);
    const d = containerDepth($h);
    if (d === null || !atContainerEdge(state, $h, d, forward)) return false;
    if (view && !view.endOfTextblock(key)) return false;
    const edge = forward ? $h.after(d) : $h.before(d);
    if (Selection.findFrom(state.doc.resolve(edge), forward ? 1 : -1, false)) return false;
    const $edge = state.doc.resolve(edge);
    if (!$edge.parent.canReplaceWith($edge.index(), $edge.index(), schema.nodes.paragraph)) return false;
    if (dispatch) {
      const tr = state.tr.insert(edge, schema.nodes.paragraph.create());
      dispatch(tr.setSelection(TextSelection.create(tr.doc, edge + 1)).scrollIntoView());
    }
    return true;
  };
}
