/// Lists and indentation as commands and input rules: a marker typed at the
/// start of a paragraph makes a list, Tab nests an item or indents a
/// top-level block, and blocks indent in eight steps toward the start side of
/// their direction. Pure: no DOM; a notice is handed to the caller's `notify`.
import type { Node as PMNode, NodeType, ResolvedPos } from "prosemirror-model";
import { InputRule, inputRules, wrappingInputRule } from "prosemirror-inputrules";
import { liftListItem, sinkListItem, wrapInList } from "prosemirror-schema-list";
import { TextSelection, type Command, type EditorState, type Plugin, type Transaction } from "prosemirror-state";
import { findWrapping } from "prosemirror-transform";
import { schema } from "./schema";
import { stepIndent } from "./indent";

/// The numbering style a typed marker's letter or digit chooses.
export function markerStyle(x: string): string | null {
  if (x === "1" || x === "١") return "decimal";
  if (x === "i") return "roman";
  if (x === "I") return "Roman";
  if (x === "a") return "alpha";
  if (x === "A") return "Alpha";
  if (x === "א") return "hebrew";
  return null;
}

/// The markers that make a numbered list: "(x) ", "x. " or "x) ", x one of
/// a, A, i, I, א, 1, ١, or (with "." or ")") a number from 2 up.
export const numberedMarker = /^(?:\(([aAiIא1١])\)|([aAiIא١]|[1-9][0-9]*)[.)]) $/;

function listAncestor($pos: ResolvedPos): { depth: number; node: PMNode } | null {
  for (let d = $pos.depth; d > 0; d--) {
    const n = $pos.node(d);
    if (n.type === schema.nodes.ordered_list || n.type === schema.nodes.bullet_list) return { depth: d, node: n };
  }
  return null;
}

/// What a typed numbered marker does at the start of the paragraph at
/// `start` (the marker running to `end`): continue the ordered list just
/// before it, wrap the paragraph into a new ordered list, set the style of
/// the ordered list it stands in, or nothing (null).
export function numberedMarkerStep(state: EditorState, match: RegExpMatchArray, start: number, end: number): Transaction | null {
  const $start = state.doc.resolve(start);
  const para = $start.parent;
  if (para.type !== schema.nodes.paragraph || $start.parentOffset !== 0) return null;
  const x = match[1] ?? match[2];
  const number = /^[0-9]+$/.test(x) ? Number(x) : null;
  const paraPos = $start.before();
  if (number !== null && number !== 1) {
    const index = $start.index($start.depth - 1);
    const before = index > 0 ? $start.node($start.depth - 1).child(index - 1) : null;
    if (!before || before.type !== schema.nodes.ordered_list) return null;
    if (before.attrs.label !== "" && before.attrs.label !== "decimal") return null;
    if (before.attrs.order + before.childCount !== number) return null;
    const tr = state.tr.delete(start, end);
    const moved = tr.doc.nodeAt(paraPos)!;
    tr.delete(paraPos, paraPos + moved.nodeSize);
    // The list ends right where the paragraph began: its new last item goes just inside.
    tr.insert(paraPos - 1, schema.nodes.list_item.create(null, moved));
    return tr.setSelection(TextSelection.create(tr.doc, paraPos + 1));
  }
  const label = markerStyle(x);
  if (!label) return null;
  const around = listAncestor($start);
  if (around) {
    if (around.node.type !== schema.nodes.ordered_list) return null;
    return state.tr.delete(start, end).setNodeAttribute($start.before(around.depth), "label", label);
  }
  const tr = state.tr.delete(start, end);
  const $para = tr.doc.resolve(paraPos + 1);
  const range = $para.blockRange();
  const wrapping = range && findWrapping(range, schema.nodes.ordered_list, { order: 1, label });
  if (!range || !wrapping) return null;
  return tr.wrap(range, wrapping);
}

/// The input rules of lists: "- " or "* " makes a bulleted list; the
/// numbered markers as `numberedMarkerStep` says. Backspace right after a
/// rule fired brings the marker back (`undoInputRule`).
export function listInputRules(): Plugin {
  return inputRules({
    rules: [
      wrappingInputRule(/^[-*] $/, schema.nodes.bullet_list),
      new InputRule(numberedMarker, (state, match, start, end) => numberedMarkerStep(state, match, start, end)),
    ],
  });
}

function inTableCell($pos: ResolvedPos): boolean {
  for (let d = $pos.depth; d > 0; d--) {
    const n = $pos.node(d).type.name;
    if (n === "table_cell" || n === "table_header") return true;
  }
  return false;
}

function listDepth($pos: ResolvedPos): number {
  let lists = 0;
  for (let d = $pos.depth; d > 0; d--) {
    const n = $pos.node(d).type;
    if (n === schema.nodes.ordered_list || n === schema.nodes.bullet_list) lists++;
  }
  return lists;
}

/// Indents (step +1) or outdents (−1) the top-level blocks in the selection
/// that have an indent and can still move; when none can, `notify` gets
/// "As far in as an indent goes: eight steps." or "Already at the margin."
/// and nothing changes. In a table cell or a list nested in a list it does
/// not apply: the Tab keys belong to those.
export function indentBlocks(step: 1 | -1, notify: (message: string) => void): Command {
  return (state, dispatch) => {
    const { $from, $to } = state.selection;
    if (inTableCell($from) || listDepth($from) > 1) return false;
    const from = $from.depth > 0 ? $from.before(1) : $from.pos;
    const to = $to.depth > 0 ? $to.after(1) : $to.pos;
    const movable: [number, PMNode][] = [];
    let refusal: string | null = null;
    state.doc.nodesBetween(from, Math.max(to, from + 1), (node, pos) => {
      if (!("indent" in node.attrs)) return false;
      const moved = stepIndent(node.attrs.indent, step);
      if (moved.ok) movable.push([pos, node]);
      else refusal = moved.message;
      return false;
    });
    if (movable.length === 0 && refusal === null) return false;
    if (dispatch) {
      if (movable.length === 0) notify(refusal!);
      else {
        const tr = state.tr;
        for (const [pos, node] of movable) tr.setNodeAttribute(pos, "indent", node.attrs.indent + step);
        dispatch(tr.scrollIntoView());
      }
    }
    return true;
  };
}

/// Tab in a paragraph of a list item that is not the first item nests the
/// item into the one before; in a first item it does not apply.
export const sinkItem: Command = (state, dispatch) => sinkListItem(schema.nodes.list_item)(state, dispatch);

/// Shift+Tab in a list nested in a list lifts the item out of it.
export const liftNestedItem: Command = (state, dispatch) =>
  listDepth(state.selection.$from) > 1 && liftListItem(schema.nodes.list_item)(state, dispatch);

/// Backspace at the start of a top-level text block indented deeper than
/// the block before it outdents it by one step.
export const outdentAtStart: Command = (state, dispatch) => {
  const sel = state.selection;
  if (!sel.empty) return false;
  const $pos = sel.$from;
  if ($pos.depth !== 1 || $pos.parentOffset !== 0 || !$pos.parent.isTextblock) return false;
  const block = $pos.parent;
  const index = $pos.index(0);
  const before = index > 0 ? state.doc.child(index - 1) : null;
  const beforeIndent = before && "indent" in before.attrs ? before.attrs.indent : 0;
  if (!(block.attrs.indent > beforeIndent)) return false;
  if (dispatch) dispatch(state.tr.setNodeAttribute($pos.before(), "indent", block.attrs.indent - 1));
  return true;
};

/// `toggleList`: inside a list of that kind, lifts the item out; inside one
/// of the other kind, changes the list's kind; elsewhere wraps the selected
/// blocks into a new list.
export function toggleList(kind: "bullet" | "ordered"): Command {
  const want: NodeType = kind === "bullet" ? schema.nodes.bullet_list : schema.nodes.ordered_list;
  return (state, dispatch) => {
    const around = listAncestor(state.selection.$from);
    if (around && around.node.type === want) return liftListItem(schema.nodes.list_item)(state, dispatch);
    if (around) {
      if (dispatch) {
        const attrs = want === schema.nodes.ordered_list ? { order: 1, label: "", indent: around.node.attrs.indent } : { indent: around.node.attrs.indent };
        dispatch(state.tr.setNodeMarkup(state.selection.$from.before(around.depth), want, attrs));
      }
      return true;
    }
    return wrapInList(want)(state, dispatch);
  };
}

/// Sets the numbering style of the ordered list around the caret, or wraps
/// the selected blocks into a new ordered list with it.
export function setListLabel(label: string): Command {
  return (state, dispatch) => {
    const around = listAncestor(state.selection.$from);
    if (around && around.node.type === schema.nodes.ordered_list) {
      if (around.node.attrs.label === label) return false;
      if (dispatch) dispatch(state.tr.setNodeAttribute(state.selection.$from.before(around.depth), "label", label));
      return true;
    }
    return wrapInList(schema.nodes.ordered_list, { order: 1, label })(state, dispatch);
  };
}

/// Backspace at the start of an empty paragraph that is all its list item
/// holds lifts the item out of its list.
export const liftEmptyItem: Command = (state, dispatch) => {
  const sel = state.selection;
  const $pos = sel.$from;
  if (!sel.empty || $pos.depth < 2 || $pos.parent.content.size !== 0) return false;
  const item = $pos.node($pos.depth - 1);
  if (item.type !== schema.nodes.list_item || item.childCount !== 1) return false;
  return liftListItem(schema.nodes.list_item)(state, dispatch);
};

/// Enter in an empty last paragraph of a list item that holds other blocks
/// too: the paragraph goes and a new item (with an empty paragraph) follows;
/// when the next item is already empty, the caret just moves into it.
export const leaveItemBlock: Command = (state, dispatch) => {
  const sel = state.selection;
  const $pos = sel.$from;
  if (!sel.empty || $pos.depth < 3 || $pos.parent.type !== schema.nodes.paragraph || $pos.parent.content.size !== 0) return false;
  const item = $pos.node($pos.depth - 1);
  if (item.type !== schema.nodes.list_item || item.childCount < 2 || $pos.index($pos.depth - 1) !== item.childCount - 1) return false;
  if (!dispatch) return true;
  const itemEnd = $pos.after($pos.depth - 1);
  const list = $pos.node($pos.depth - 2);
  const next = $pos.indexAfter($pos.depth - 2) < list.childCount ? list.child($pos.indexAfter($pos.depth - 2)) : null;
  const tr = state.tr.delete($pos.before(), $pos.after());
  const after = tr.mapping.map(itemEnd);
  if (next && next.textContent === "" && next.childCount === 1 && next.firstChild!.type === schema.nodes.paragraph) {
    tr.setSelection(TextSelection.create(tr.doc, after + 2));
  } else {
    tr.insert(after, schema.nodes.list_item.create(null, schema.nodes.paragraph.create()));
    tr.setSelection(TextSelection.create(tr.doc, after + 2));
  }
  dispatch(tr.scrollIntoView());
  return true;
};

const listLayoutNames: ReadonlySet<string> = new Set(["Itemize", "Enumerate", "Description"]);

/// Enter in a top-level paragraph of a list-like layout: an empty one goes
/// back to "Standard"; otherwise it splits and the new paragraph keeps the
/// layout, without a label.
export const splitListLayout: Command = (state, dispatch) => {
  const sel = state.selection;
  const $pos = sel.$from;
  const para = $pos.parent;
  if ($pos.depth !== 1 || para.type !== schema.nodes.paragraph || !listLayoutNames.has(para.attrs.layout)) return false;
  if (!dispatch) return true;
  if (para.content.size === 0) {
    dispatch(state.tr.setNodeMarkup($pos.before(), undefined, { ...para.attrs, layout: "Standard", label: null }));
    return true;
  }
  const tr = state.tr.deleteSelection();
  tr.split(tr.selection.from, 1, [{ type: schema.nodes.paragraph, attrs: { ...para.attrs, label: null } }]);
  dispatch(tr.scrollIntoView());
  return true;
};

/// Backspace at the start of an empty top-level paragraph of a list-like
/// layout gives it back the "Standard" layout.
export const standardAgain: Command = (state, dispatch) => {
  const sel = state.selection;
  const $pos = sel.$from;
  const para = $pos.parent;
  if (!sel.empty || $pos.depth !== 1 || para.type !== schema.nodes.paragraph || para.content.size !== 0 || !listLayoutNames.has(para.attrs.layout)) return false;
  if (dispatch) dispatch(state.tr.setNodeMarkup($pos.before(), undefined, { ...para.attrs, layout: "Standard", label: null }));
  return true;
};

/// Enter in a top-level text block: the split keeps the block's alignment
/// (when it has one) and carries its indentation to the new block.
export const splitKeepingLook: Command = (state, dispatch) => {
  const $pos = state.selection.$from;
  const block = $pos.parent;
  if ($pos.depth !== 1 || !block.isTextblock || (!block.attrs.indent && (block.attrs.align ?? "default") === "default")) return false;
  if (!dispatch) return true;
  const tr = state.tr.deleteSelection();
  const $at = tr.selection.$from;
  // In the middle the split copies the block's attributes as it is; at the
  // end the new block is a plain paragraph, which would lose both.
  const atEnd = $at.parentOffset === $at.parent.content.size;
  tr.split(tr.selection.from, 1, atEnd ? [{ type: schema.nodes.paragraph, attrs: { indent: block.attrs.indent, align: block.attrs.align ?? "default" } }] : undefined);
  dispatch(tr.scrollIntoView());
  return true;
};
