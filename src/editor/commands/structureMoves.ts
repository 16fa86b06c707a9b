/// Moving a section, a paragraph or a table row, and shifting a section's
/// headings: the outline and paragraph moves of the command table.
import type { Node as PMNode } from "prosemirror-model";
import { TextSelection, type Command, type EditorState } from "prosemirror-state";
import { schema } from "../document/schema";
import { flashPlace } from "../navigation";

/// A top-level range of the document: its start and end, and its index span.
interface TopRange {
  readonly from: number;
  readonly to: number;
}

/// The index of the top-level block holding the selection's start.
function topIndex(state: EditorState): number {
  return state.selection.$from.index(0);
}

/// The start offset of each top-level block, with the document's end last.
function topStarts(doc: PMNode): number[] {
  const starts: number[] = [];
  let pos = 0;
  doc.forEach((child) => {
    starts.push(pos);
    pos += child.nodeSize;
  });
  starts.push(pos);
  return starts;
}

const isHeading = (node: PMNode | null | undefined) => node?.type === schema.nodes.heading;

/// The section a top-level heading at index `i` opens: up to the next
/// top-level heading of the same or a higher level (a smaller number).
function sectionAt(doc: PMNode, i: number): { first: number; end: number } {
  const level = doc.child(i).attrs.level as number;
  let end = i + 1;
  while (end < doc.childCount && !(isHeading(doc.child(end)) && (doc.child(end).attrs.level as number) <= level)) end++;
  return { first: i, end };
}

/// Swaps two adjacent top-level ranges of blocks, the caret keeping its
/// place inside the moved one; a moved section (`flash`) flashes where it lands.
function swapRanges(
  state: EditorState,
  dispatch: Parameters<Command>[1],
  earlier: TopRange,
  later: TopRange,
  movedIsLater: boolean,
  { flash = false }: { flash?: boolean } = {},
): boolean {
  if (dispatch) {
    const first = state.doc.slice(earlier.from, earlier.to).content;
    const second = state.doc.slice(later.from, later.to).content;
    const tr = state.tr.replaceWith(earlier.from, later.to, second.append(first));
    const head = state.selection.head;
    const anchor = state.selection.anchor;
    // The moved range's offset changes by the size of the other one.
    const shift = movedIsLater ? -(earlier.to - earlier.from) : later.to - later.from;
    const place = (p: number) => Math.max(0, Math.min(tr.doc.content.size, p + shift));
    tr.setSelection(TextSelection.between(tr.doc.resolve(place(anchor)), tr.doc.resolve(place(head))));
    if (flash) {
      const size = (movedIsLater ? later : earlier).to - (movedIsLater ? later : earlier).from;
      const landed = movedIsLater ? earlier.from : later.to - size;
      flashPlace(tr, landed, landed + size);
    }
    dispatch(tr.scrollIntoView());
  }
  return true;
}

/// Moves the section whose top-level heading holds the caret one place up
/// (-1) or down (+1), past the neighbouring section of the same level. Does
/// not apply when the caret is not in a top-level heading or there is no
/// neighbour to pass.
export function moveSectionAtHeading(delta: -1 | 1): Command {
  return (state, dispatch) => {
    const { doc } = state;
    const i = topIndex(state);
    if (state.selection.$from.depth < 1 || !isHeading(doc.child(i))) return false;
    const starts = topStarts(doc);
    const own = sectionAt(doc, i);
    const level = doc.child(i).attrs.level as number;
    if (delta < 0) {
      // The previous section that ends exactly where this one begins.
      let p = i - 1;
      while (p >= 0 && !(isHeading(doc.child(p)) && (doc.child(p).attrs.level as number) <= level)) p--;
      if (p < 0 || (doc.child(p).attrs.level as number) !== level || sectionAt(doc, p).end !== i) return false;
      return swapRanges(state, dispatch, { from: starts[p], to: starts[i] }, { from: starts[i], to: starts[own.end] }, true, { flash: true });
    }
    if (own.end >= doc.childCount || (doc.child(own.end).attrs.level as number) !== level) return false;
    const next = sectionAt(doc, own.end);
    return swapRanges(state, dispatch, { from: starts[i], to: starts[own.end] }, { from: starts[own.end], to: starts[next.end] }, false, { flash: true });
  };
}

/// The index of the last top-level heading at or before the top-level block
/// holding the selection's start; -1 when there is none.
function headingAtOrBefore(state: EditorState): number {
  let i = topIndex(state);
  while (i >= 0 && !isHeading(state.doc.child(i))) i--;
  return i;
}

/// Moves the section the caret is in one place up (-1) or down (+1): the
/// section opens at the last top-level heading at or before the caret's
/// top-level block. Up it swaps with the previous section that ends exactly
/// where it begins, down with the one that begins where it ends; the caret
/// keeps its place inside the moved text. Does not apply before the first
/// heading or without such a neighbour.
export function moveSection(delta: -1 | 1): Command {
  return (state, dispatch) => {
    const i = headingAtOrBefore(state);
    if (i < 0) return false;
    const { doc } = state;
    const starts = topStarts(doc);
    const own = sectionAt(doc, i);
    const level = doc.child(i).attrs.level as number;
    if (delta < 0) {
      let p = i - 1;
      while (p >= 0 && !(isHeading(doc.child(p)) && (doc.child(p).attrs.level as number) <= level)) p--;
      if (p < 0 || (doc.child(p).attrs.level as number) !== level || sectionAt(doc, p).end !== i) return false;
      return swapRanges(state, dispatch, { from: starts[p], to: starts[i] }, { from: starts[i], to: starts[own.end] }, true, { flash: true });
    }
    if (own.end >= doc.childCount || (doc.child(own.end).attrs.level as number) !== level) return false;
    const next = sectionAt(doc, own.end);
    return swapRanges(state, dispatch, { from: starts[i], to: starts[own.end] }, { from: starts[own.end], to: starts[next.end] }, false, { flash: true });
  };
}

/// Selects the section the caret is in: from the start of its heading's
/// text to just before the next top-level heading of the same or a higher
/// level (or the document's end). Does not apply before the first heading.
export function selectSection(): Command {
  return (state, dispatch) => {
    const i = headingAtOrBefore(state);
    if (i < 0) return false;
    if (dispatch) {
      const starts = topStarts(state.doc);
      const { end } = sectionAt(state.doc, i);
      // Inside the heading, and up to the last text position before the next one.
      const from = TextSelection.findFrom(state.doc.resolve(starts[i]), 1, true);
      const to = TextSelection.findFrom(state.doc.resolve(starts[end]), -1, true);
      if (!from || !to) return false;
      dispatch(state.tr.setSelection(TextSelection.between(from.$head, to.$head)).scrollIntoView());
    }
    return true;
  };
}

/// The heading at or before the selection's top-level block and its
/// subsections' headings change level by `delta`, each keeping its starred
/// form; refused when any would leave 0..6 or there is no heading.
export function shiftSection(delta: -1 | 1): Command {
  return (state, dispatch) => {
    const { doc } = state;
    let i = topIndex(state);
    while (i >= 0 && !isHeading(doc.child(i))) i--;
    if (i < 0) return false;
    const level = doc.child(i).attrs.level as number;
    const starts = topStarts(doc);
    const targets: number[] = [i];
    for (let j = i + 1; j < doc.childCount; j++) {
      const node = doc.child(j);
      if (!isHeading(node)) continue;
      if ((node.attrs.level as number) <= level) break;
      targets.push(j);
    }
    if (targets.some((j) => {
      const next = (doc.child(j).attrs.level as number) + delta;
      return next < 0 || next > 6;
    })) return false;
    if (dispatch) {
      const tr = state.tr;
      for (const j of targets) {
        const node = doc.child(j);
        tr.setNodeMarkup(starts[j], undefined, { ...node.attrs, level: (node.attrs.level as number) + delta });
      }
      dispatch(tr);
    }
    return true;
  };
}

/// Moves the text block holding the caret one place up (-1) or down (+1)
/// among its siblings; does not apply without a sibling on that side.
export function moveParagraph(delta: -1 | 1): Command {
  return (state, dispatch) => {
    const { $from } = state.selection;
    let depth = $from.depth;
    while (depth > 0 && !$from.node(depth).isTextblock) depth--;
    if (depth < 1) return false;
    const parent = $from.node(depth - 1);
    const index = $from.index(depth - 1);
    const other = index + delta;
    if (other < 0 || other >= parent.childCount) return false;
    const start = $from.before(depth);
    const own = $from.node(depth);
    const sibling = parent.child(other);
    const earlier = delta < 0 ? { from: start - sibling.nodeSize, to: start } : { from: start, to: start + own.nodeSize };
    const later = delta < 0 ? { from: start, to: start + own.nodeSize } : { from: earlier.to, to: earlier.to + sibling.nodeSize };
    return swapRanges(state, dispatch, earlier, later, delta < 0);
  };
}

/// Moves the table row holding the caret one place up (-1) or down (+1);
/// does not apply outside a table or at its edge.
export function moveTableRow(delta: -1 | 1): Command {
  return (state, dispatch) => {
    const { $from } = state.selection;
    for (let depth = $from.depth; depth > 0; depth--) {
      if ($from.node(depth).type !== schema.nodes.table_row) continue;
      const table = $from.node(depth - 1);
      const index = $from.index(depth - 1);
      const other = index + delta;
      if (other < 0 || other >= table.childCount) return false;
      const start = $from.before(depth);
      const own = $from.node(depth);
      const sibling = table.child(other);
      const earlier = delta < 0 ? { from: start - sibling.nodeSize, to: start } : { from: start, to: start + own.nodeSize };
      const later = delta < 0 ? { from: start, to: start + own.nodeSize } : { from: earlier.to, to: earlier.to + sibling.nodeSize };
      return swapRanges(state, dispatch, earlier, later, delta < 0);
    }
    return false;
  };
}
