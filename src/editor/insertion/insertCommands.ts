/// The insert commands: blocks by the block rule (breaks, rules, spaces,
/// the appendix, counter settings, figures), notes in the text, spaces and
/// fields at the caret, boxes around blocks, and a page added at the end.
import type { Node as PMNode } from "prosemirror-model";
import { NodeSelection, Selection, TextSelection, type Command, type EditorState, type Transaction } from "prosemirror-state";
import { findWrapping } from "prosemirror-transform";
import { schema } from "../document/schema";
import { insertBlockByRule } from "./blockRule";

/// Where the caret goes once a block is in: past it, into the text block
/// after it (a paragraph made there when none follows), into its caption,
/// into its own text, or onto the block itself.
export type CaretAfterBlock = "past" | "following" | "caption" | "inside" | "select";

/// Puts the block `make` builds in by the block rule, the caret going as
/// `caret` says. Does not apply where the block cannot go.
export function insertBlock(make: (state: EditorState) => PMNode | null, caret: CaretAfterBlock): Command {
  return (state, dispatch) => {
    const node = make(state);
    if (!node) return false;
    const tr = state.tr;
    const at = insertBlockByRule(tr, node);
    if (at === null) return false;
    if (dispatch) dispatch(placeCaret(tr, at, node, caret).scrollIntoView());
    return true;
  };
}

function placeCaret(tr: Transaction, at: number, node: PMNode, caret: CaretAfterBlock): Transaction {
  const end = at + node.nodeSize;
  switch (caret) {
    case "select":
      return tr.setSelection(NodeSelection.create(tr.doc, at));
    case "caption":
    case "inside": {
      const into = TextSelection.findFrom(tr.doc.resolve(at + 1), 1, true);
      return into && into.from < end ? tr.setSelection(into) : tr.setSelection(Selection.near(tr.doc.resolve(end)));
    }
    case "following": {
      const next = tr.doc.resolve(end).nodeAfter;
      if (!next?.isTextblock) {
        const $end = tr.doc.resolve(end);
        if ($end.parent.canReplaceWith($end.index(), $end.index(), schema.nodes.paragraph)) tr.insert(end, schema.nodes.paragraph.create());
      }
      const after = tr.doc.resolve(end).nodeAfter;
      if (after?.isTextblock) return tr.setSelection(TextSelection.create(tr.doc, end + 1));
      return tr.setSelection(Selection.near(tr.doc.resolve(end)));
    }
    case "past":
    default:
      return tr.setSelection(Selection.near(tr.doc.resolve(end)));
  }
}

/// A page break of `kind` ("newpage", "clearpage", "cleardoublepage"); the caret goes past it.
export const insertPageBreak = (kind = "newpage"): Command => insertBlock(() => schema.nodes.pagebreak.create({ kind }), "following");

/// A horizontal line, with a paragraph after it when no text block follows; the caret goes there.
export const insertHorizontalLine: Command = insertBlock(() => schema.nodes.hrule.create(), "following");

/// A vertical space of `size` (a custom one of `length`), followed by a paragraph when needed.
export const insertVerticalSpace = (size: string, length = ""): Command =>
  insertBlock(() => schema.nodes.vspace.create({ size, length: size === "custom" ? length : "" }), "following");

/// The start of the appendix, followed by a paragraph when needed.
export const insertAppendix: Command = insertBlock(() => schema.nodes.appendix.create(), "following");

/// A counter setting: `counter` goes on from `value`, rounded toward zero.
export const insertCounterSetting = (counter: string, value: number): Command =>
  insertBlock(() => (Number.isFinite(value) ? schema.nodes.setcounter.create({ counter, value: Math.trunc(value) }) : null), "following");

const emptyCaption = () => schema.nodes.caption.create();

/// A picture as a figure {src, name, alt: the name} with an empty caption, the caret in it.
export const insertPictureFigure = (picture: { src: string; name: string }): Command =>
  insertBlock(() => schema.nodes.figure.create({ src: picture.src, name: picture.name, alt: picture.name }, emptyCaption()), "caption");

/// A graph's figure with its drawn picture; the figure is selected.
export const insertGraphFigure = (graph: string, src: string): Command =>
  insertBlock(() => schema.nodes.figure.create({ src, graph, alt: "Graph", name: "graph", width: 70 }, emptyCaption()), "select");

/// A drawing's figure with its TikZ and drawn picture; the figure is selected.
export const insertDrawingFigure = (tikz: string, src: string): Command =>
  insertBlock(() => schema.nodes.figure.create({ src, tikz, drawing: true, alt: "Drawing", name: "drawing" }, emptyCaption()), "select");

const noteTypes = new Set(["footnote", "marginal"]);

/// A footnote or margin note, only where the caret is in inline content:
/// inside one of them a new empty one right after it; else the selection,
/// when it lies in one block, goes into the new note (open); else an empty
/// open note at the caret. The caret goes inside.
export function insertTextNote(kind: "footnote" | "marginal"): Command {
  return (state, dispatch) => {
    const type = schema.nodes[kind];
    const sel = state.selection;
    const { $from, $to } = sel;
    if (!$from.parent.inlineContent) return false;
    for (let d = $from.depth; d > 0; d--) {
      if (!noteTypes.has($from.node(d).type.name)) continue;
      const after = $from.after(d);
      const $after = state.doc.resolve(after);
      if (!$after.parent.canReplaceWith($after.index(), $after.index(), type)) return false;
      if (dispatch) {
        const tr = state.tr.insert(after, type.create({ open: true }));
        dispatch(tr.setSelection(TextSelection.create(tr.doc, after + 1)).scrollIntoView());
      }
      return true;
    }
    if (!sel.empty && sel instanceof TextSelection && $from.sameParent($to)) {
      const content = $from.parent.content.cut($from.parentOffset, $to.parentOffset);
      if (type.validContent(content) && $from.parent.canReplaceWith($from.index(), $to.indexAfter(), type)) {
        if (dispatch) {
          const note = type.create({ open: true }, content);
          const tr = state.tr.replaceWith($from.pos, $to.pos, note);
          dispatch(tr.setSelection(TextSelection.create(tr.doc, $from.pos + note.nodeSize - 1)).scrollIntoView());
        }
        return true;
      }
    }
    const at = sel instanceof NodeSelection ? sel.to : sel.head;
    const $at = state.doc.resolve(at);
    if (!$at.parent.inlineContent || !$at.parent.canReplaceWith($at.index(), $at.index(), type)) return false;
    if (dispatch) {
      const tr = state.tr.insert(at, type.create({ open: true }));
      dispatch(tr.setSelection(TextSelection.create(tr.doc, at + 1)).scrollIntoView());
    }
    return true;
  };
}

/// Puts the inline node `node` at the caret (after a selected node), the caret after it.
function insertInline(make: () => PMNode): Command {
  return (state, dispatch) => {
    const node = make();
    const sel = state.selection;
    const at = sel instanceof NodeSelection ? sel.to : sel.from;
    const $at = state.doc.resolve(at);
    if (!$at.parent.inlineContent || !$at.parent.canReplaceWith($at.index(), $at.index(), node.type)) return false;
    if (dispatch) {
      const tr = sel instanceof NodeSelection ? state.tr.insert(at, node) : state.tr.replaceSelectionWith(node, true);
      const end = tr.mapping.map(at, 1);
      dispatch(tr.setSelection(TextSelection.create(tr.doc, Math.min(end, tr.doc.content.size))).scrollIntoView());
    }
    return true;
  };
}

/// A horizontal space of `size` (a custom one of `length`) at the caret.
export const insertSpace = (size: string, length = ""): Command =>
  insertInline(() => schema.nodes.hspace.create({ size, length: size === "custom" ? length : "" }));

/// A field of `kind` at the caret; a fixed date or time gets the date or
/// time of `now` as its value, written as the locale writes it.
export const insertField = (kind: string, now: () => Date = () => new Date(), locale?: string): Command =>
  insertInline(() => {
    const at = now();
    const value =
      kind === "fixdate" ? at.toLocaleDateString(locale) : kind === "fixtime" ? at.toLocaleTimeString(locale, { hour: "2-digit", minute: "2-digit" }) : "";
    return schema.nodes.field.create({ kind, value });
  });

/// A phantom of `kind` ("full", "h", "v") of the selected text, in its place.
export const insertPhantom = (kind: string): Command => (state, dispatch) => {
  const { $from, $to, empty } = state.selection;
  if (empty || !$from.sameParent($to) || !$from.parent.inlineContent) return false;
  const text = state.doc.textBetween($from.pos, $to.pos, " ", " ").trim();
  if (!text) return false;
  if (dispatch) dispatch(state.tr.replaceSelectionWith(schema.nodes.phantom.create({ text, kind }), true).scrollIntoView());
  return true;
};

/// The box around the selection: its position and node.
function boxAt(state: EditorState): { pos: number; node: PMNode } | null {
  const sel = state.selection;
  if (sel instanceof NodeSelection && sel.node.type === schema.nodes.box) return { pos: sel.from, node: sel.node };
  const { $from } = sel;
  for (let d = $from.depth; d > 0; d--) if ($from.node(d).type === schema.nodes.box) return { pos: $from.before(d), node: $from.node(d) };
  return null;
}

/// "Box" of `kind`: inside a box of that kind its content is lifted out of
/// it; inside a box of another kind the kind changes; else the selected
/// blocks are wrapped into a new box of that kind.
export const box = (kind: string): Command => (state, dispatch) => {
  const at = boxAt(state);
  if (at && at.node.attrs.kind === kind) {
    const $pos = state.doc.resolve(at.pos);
    if (!$pos.parent.canReplace($pos.index(), $pos.index() + 1, at.node.content)) return false;
    if (dispatch) {
      const caret = state.selection.from;
      const tr = state.tr.replaceWith(at.pos, at.pos + at.node.nodeSize, at.node.content);
      dispatch(tr.setSelection(Selection.near(tr.doc.resolve(Math.max(0, Math.min(caret - 1, tr.doc.content.size))))).scrollIntoView());
    }
    return true;
  }
  if (at) {
    if (dispatch) dispatch(state.tr.setNodeAttribute(at.pos, "kind", kind));
    return true;
  }
  const { $from, $to } = state.selection;
  const range = $from.blockRange($to);
  if (!range) return false;
  const wrapping = findWrapping(range, schema.nodes.box, { kind });
  if (!wrapping) return false;
  if (dispatch) dispatch(state.tr.wrap(range, wrapping).scrollIntoView());
  return true;
};

/// Writes the attribute `name` of the box at the caret.
export const setBoxAttr = (name: string, value: unknown): Command => (state, dispatch) => {
  const at = boxAt(state);
  if (!at || !(name in at.node.attrs)) return false;
  if (dispatch && at.node.attrs[name] !== value) dispatch(state.tr.setNodeAttribute(at.pos, name, value));
  return true;
};

/// "Add page": a page break and an empty paragraph at the document's end,
/// the caret there.
export const appendPage: Command = (state, dispatch) => {
  if (dispatch) {
    const end = state.doc.content.size;
    const tr = state.tr.insert(end, [schema.nodes.pagebreak.create(), schema.nodes.paragraph.create()]);
    dispatch(tr.setSelection(TextSelection.create(tr.doc, tr.doc.content.size - 1)).scrollIntoView());
  }
  return true;
};

/// A branch named `name` ("Draft" when empty) holding an empty paragraph,
/// by the block rule, with the caret inside.
export const insertBranch = (name: string): Command =>
  insertBlock(() => schema.nodes.branch.create({ name: name.trim() || "Draft", open: true }, schema.nodes.paragraph.create()), "inside");

/// Sets the kind of the page break at the caret (selected, or the block just before the caret's block).
export const setPageBreakKind = (kind: string): Command => (state, dispatch) => {
  const sel = state.selection;
  let pos: number | null = null;
  if (sel instanceof NodeSelection && sel.node.type === schema.nodes.pagebreak) pos = sel.from;
  else if (sel.$from.depth > 0) {
    const $before = state.doc.resolve(sel.$from.before(1));
    if ($before.nodeBefore?.type === schema.nodes.pagebreak) pos = $before.pos - $before.nodeBefore.nodeSize;
  }
  if (pos === null) return false;
  if (dispatch) dispatch(state.tr.setNodeAttribute(pos, "kind", kind));
  return true;
};
