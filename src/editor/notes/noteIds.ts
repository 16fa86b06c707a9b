/// Keeps a note and what refers to it together: a note with an id that is
/// deleted takes its `noted` marks and its `note_point` with it in the same
/// change, and a pasted note whose id the document already holds gets a new
/// one, carried over to the marks and points pasted with it (else those
/// would go on pointing at the original).
import { Fragment, Slice, type Mark, type Node as PMNode } from "prosemirror-model";
import type { EditorState, Transaction } from "prosemirror-state";
import { ReplaceAroundStep, ReplaceStep } from "prosemirror-transform";
import { newNoteId } from "./noteModel";

/// The ids of the notes in `node` (itself included), added to `into`.
export function noteIdsIn(node: PMNode | Fragment, into: Set<string> = new Set()): Set<string> {
  const visit = (n: PMNode) => {
    if (n.type.name === "note" && n.attrs.id) into.add(String(n.attrs.id));
  };
  if (node instanceof Fragment) node.descendants(visit);
  else {
    visit(node);
    node.descendants(visit);
  }
  return into;
}

/// `fragment` with every note id found in `renamed` replaced by its new id,
/// on notes, `noted` marks and `note_point` nodes alike.
function renameIn(fragment: Fragment, renamed: ReadonlyMap<string, string>): Fragment {
  const out: PMNode[] = [];
  fragment.forEach((n) => {
    let attrs = n.attrs;
    if (n.type.name === "note" && renamed.has(n.attrs.id)) attrs = { ...attrs, id: renamed.get(n.attrs.id) };
    if (n.type.name === "note_point" && renamed.has(n.attrs.note)) attrs = { ...attrs, note: renamed.get(n.attrs.note) };
    const marks = n.marks.map((m: Mark) => (m.type.name === "noted" && renamed.has(m.attrs.note) ? m.type.create({ ...m.attrs, note: renamed.get(m.attrs.note) }) : m));
    if (n.isText) out.push(n.type.schema.text(n.text!, marks));
    else out.push(n.type.create(attrs, renameIn(n.content, renamed), marks));
  });
  return Fragment.from(out);
}

/// `slice` as pasted into `doc`: each note whose id `doc` already holds gets
/// a new id from `makeId`, and so do the marks and points of the slice that
/// carried the old one. A slice without such notes comes back as it is.
export function renewPastedIds(slice: Slice, doc: PMNode, makeId: () => string = newNoteId): Slice {
  const pasted = noteIdsIn(slice.content);
  if (pasted.size === 0) return slice;
  const held = noteIdsIn(doc);
  const renamed = new Map<string, string>();
  for (const id of pasted) {
    if (!held.has(id)) continue;
    let fresh = makeId();
    while (held.has(fresh) || pasted.has(fresh)) fresh = makeId();
    renamed.set(id, fresh);
  }
  if (renamed.size === 0) return slice;
  return new Slice(renameIn(slice.content, renamed), slice.openStart, slice.openEnd);
}

/// The ids of notes that the steps of `trs` replaced away (candidates only:
/// a note may have been moved rather than deleted).
function replacedNoteIds(trs: readonly Transaction[]): Set<string> {
  const ids = new Set<string>();
  for (const tr of trs) {
    tr.steps.forEach((step, i) => {
      if (!(step instanceof ReplaceStep || step instanceof ReplaceAroundStep)) return;
      const { from, to } = step as unknown as { from: number; to: number };
      if (to <= from) return;
      tr.docs[i].nodesBetween(from, to, (n) => {
        if (n.type.name === "note" && n.attrs.id) ids.add(String(n.attrs.id));
        return n.type.name !== "text";
      });
    });
  }
  return ids;
}

/// The change that removes the marks and points of notes that `trs`
/// deleted from `state`'s document, or null when none are left behind.
export function strayReferences(trs: readonly Transaction[], state: EditorState): Transaction | null {
  if (!trs.some((tr) => tr.docChanged)) return null;
  const gone = replacedNoteIds(trs);
  if (gone.size === 0) return null;
  for (const id of noteIdsIn(state.doc)) gone.delete(id);
  if (gone.size === 0) return null;
  const noted = state.schema.marks.noted;
  const tr = state.tr;
  const points: number[] = [];
  state.doc.descendants((n, pos) => {
    if (n.type.name === "note_point" && gone.has(n.attrs.note)) points.push(pos);
    if (n.isText) for (const m of n.marks) if (m.type === noted && gone.has(m.attrs.note)) tr.removeMark(pos, pos + n.nodeSize, m);
    return true;
  });
  for (const pos of points.reverse()) tr.delete(tr.mapping.map(pos), tr.mapping.map(pos + 1));
  return tr.docChanged ? tr.setMeta("addToHistory", trs.every((x) => x.getMeta("addToHistory") !== false)) : null;
}
