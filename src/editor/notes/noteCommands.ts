/// The notes' commands: inserting a note on the words, the place or the
/// block at the caret, changing a note's attributes, removing it, and
/// leaving its card for the text it refers to.
import { Fragment, type Attrs } from "prosemirror-model";
import { NodeSelection, TextSelection, type Command, type EditorState } from "prosemirror-state";
import type { EditorView } from "prosemirror-view";
import { anchorOf, newNoteId } from "./noteModel";

/// Sets `attrs` on the note at `pos`.
export function setNoteAttrs(pos: number, attrs: Attrs): Command {
  return (state, dispatch) => {
    const note = state.doc.nodeAt(pos);
    if (!note || note.type.name !== "note") return false;
    if (dispatch) {
      const tr = state.tr;
      for (const [k, v] of Object.entries(attrs)) tr.setNodeAttribute(pos, k, v);
      dispatch(tr);
    }
    return true;
  };
}

/// Sets the kind ("note" or "greyed") of the note at `pos`.
export function setNoteKind(pos: number, kind: "note" | "greyed"): Command {
  return setNoteAttrs(pos, { kind });
}

/// Deletes the note at `pos`; its marks and point go with it in the same
/// change (the notes' plugin sees to that).
export function removeNoteAt(pos: number): Command {
  return (state, dispatch) => {
    const note = state.doc.nodeAt(pos);
    if (!note || note.type.name !== "note") return false;
    dispatch?.(state.tr.delete(pos, pos + note.nodeSize).scrollIntoView());
    return true;
  };
}

/// The position of the innermost note (not greyed) holding `state`'s selection, or null.
export function noteAround(state: EditorState): number | null {
  const $from = state.selection.$from;
  for (let d = $from.depth; d > 0; d--) {
    const n = $from.node(d);
    if (n.type.name === "note" && n.attrs.kind !== "greyed") return $from.before(d);
  }
  return null;
}

/// Where the caret goes on leaving the note at `pos`: after its words, after
/// its point, or after the note.
export function leavingPlace(state: EditorState, pos: number): number {
  const note = state.doc.nodeAt(pos);
  const anchor = anchorOf(state.doc, pos);
  if (anchor.kind === "words") return anchor.to;
  if (anchor.kind === "point") return anchor.from + 1;
  return pos + (note?.nodeSize ?? 0);
}

/// Leaves the card of the note at `pos` (the one holding the caret when
/// undefined) for the text: the caret after what it refers to.
export function leaveNote(view: EditorView, pos: number | undefined): boolean {
  const at = pos ?? noteAround(view.state);
  if (at === null || at === undefined) return false;
  const state = view.state;
  const place = Math.min(leavingPlace(state, at), state.doc.content.size);
  const sel = TextSelection.near(state.doc.resolve(place), 1);
  view.dispatch(state.tr.setSelection(sel).setMeta("note-leave", true).scrollIntoView());
  view.focus();
  return true;
}

/// Inserts a new open note with an empty paragraph before the top-level
/// block at the caret (at the document's end when the caret is in none).
/// Selected text where the `noted` mark may stand gets the note's mark; an
/// empty caret where a `note_point` may stand gets a point. The caret goes
/// into the new card.
export function insertNote(makeId: () => string = newNoteId): Command {
  return (state, dispatch) => {
    const { schema } = state;
    const sel = state.selection;
    const $from = sel.$from;
    const before = $from.depth > 0 ? $from.before(1) : state.doc.content.size;
    if (!dispatch) return true;
    const tr = state.tr;
    let id: string | null = null;
    const parent = $from.parent;
    if (!sel.empty && parent.isTextblock && parent.type.allowsMarkType(schema.marks.noted) && sel.$to.parent === parent) {
      id = makeId();
      tr.addMark(sel.from, sel.to, schema.marks.noted.create({ note: id }));
    } else if (sel.empty && parent.isTextblock && parent.canReplaceWith($from.index(), $from.index(), schema.nodes.note_point)) {
      id = makeId();
      tr.insert(sel.from, schema.nodes.note_point.create({ note: id }));
    }
    const note = schema.nodes.note.create({ open: true, id }, Fragment.from(schema.nodes.paragraph.create()));
    const at = tr.mapping.map(before, -1);
    tr.insert(at, note);
    tr.setSelection(TextSelection.create(tr.doc, at + 2));
    dispatch(tr.scrollIntoView());
    return true;
  };
}

/// Backspace (−1) or Delete (1) right next to a note (not greyed) or a
/// `note_point`: selects it as a node rather than deleting into it or
/// taking it away unseen. Applies only to an empty caret beside one.
export function selectNoteBeside(dir: -1 | 1): Command {
  return (state, dispatch) => {
    const sel = state.selection;
    if (!sel.empty || !(sel instanceof TextSelection)) return false;
    const $at = sel.$from;
    const inline = dir < 0 ? $at.nodeBefore : $at.nodeAfter;
    let at: number | null = null;
    if (inline?.type.name === "note_point") at = dir < 0 ? $at.pos - inline.nodeSize : $at.pos;
    else if ($at.depth > 0 && $at.parent.isTextblock && $at.parentOffset === (dir < 0 ? 0 : $at.parent.content.size)) {
      const edge = dir < 0 ? $at.before() : $at.after();
      const $edge = state.doc.resolve(edge);
      const block = dir < 0 ? $edge.nodeBefore : $edge.nodeAfter;
      if (block?.type.name === "note" && block.attrs.kind !== "greyed") at = dir < 0 ? edge - block.nodeSize : edge;
    }
    if (at === null) return false;
    dispatch?.(state.tr.setSelection(NodeSelection.create(state.doc, at)));
    return true;
  };
}
