import type { Node as PMNode } from "prosemirror-model";
import type { Transaction } from "prosemirror-state";

/// How many top-level blocks two documents share at their start (`head`)
/// and, after those, at their end (`tail`), by identity: an edit leaves
/// every block it did not touch the very same node, so this costs a
/// comparison per block and reads no content.
export function keptBlockEnds(before: PMNode, after: PMNode): { head: number; tail: number } {
  const n = before.childCount;
  const m = after.childCount;
  let head = 0;
  while (head < n && head < m && before.child(head) === after.child(head)) head++;
  let tail = 0;
  while (tail < n - head && tail < m - head && before.child(n - 1 - tail) === after.child(m - 1 - tail)) tail++;
  return { head, tail };
}

/// Where two documents' contents differ: from the first difference to the
/// end of the last, that end in `before` (`toA`) and in `after` (`toB`);
/// null when they hold the same content. Where repeated content lets the
/// scans from both ends pass each other, both ends are moved back behind
/// the start: a paragraph put in before one like it (Enter at a
/// paragraph's start) would else read as no change beyond the new one.
export function differingRange(before: PMNode, after: PMNode): { from: number; toA: number; toB: number } | null {
  const from = before.content.findDiffStart(after.content);
  if (from === null) return null;
  const end = before.content.findDiffEnd(after.content) ?? { a: before.content.size, b: after.content.size };
  const overlap = Math.max(0, from - Math.min(end.a, end.b));
  return { from, toA: end.a + overlap, toB: end.b + overlap };
}

/// The range of the new document that a transaction's change covers: where
/// the documents differ, and everything a step replaced (a block split at
/// its end keeps its content, yet a decoration mapped over the split now
/// reaches over both halves; a block replaced by its equal loses its
/// decorations). Null when nothing was replaced. Unchanged blocks keep their
/// identity, so finding the difference costs a comparison per top-level
/// block, not a walk.
export function changedSpan(tr: Transaction): { from: number; to: number } | null {
  let lo = Infinity;
  let hi = -Infinity;
  const differ = differingRange(tr.before, tr.doc);
  if (differ) {
    lo = differ.from;
    hi = differ.toB;
  }
  tr.mapping.maps.forEach((stepMap, i) => {
    const rest = tr.mapping.slice(i + 1);
    stepMap.forEach((_oldStart, _oldEnd, newStart, newEnd) => {
      lo = Math.min(lo, rest.map(newStart, -1));
      hi = Math.max(hi, rest.map(newEnd, 1));
    });
  });
  return lo > hi ? null : { from: lo, to: Math.min(hi, tr.doc.content.size) };
}

/// Whether a transaction's change may concern the nodes that `matters`
/// picks: one of them lies in a top-level block the change covered, in the
/// document before or after it, or in the block just before or just after
/// (a neighbour decides what a block continues or starts, as a theorem-like
/// group does). `beside: false` leaves the neighbours out, for what depends
/// on the picked nodes alone; a predicate picks what matters in a
/// neighbour, for what only some of them continue. A change of the
/// document's own attributes always concerns them.
export function changeTouches(tr: Transaction, matters: (node: PMNode) => boolean, { beside = true }: { beside?: boolean | ((node: PMNode) => boolean) } = {}): boolean {
  if (!tr.docChanged) return false;
  if (tr.before.attrs !== tr.doc.attrs) return true;
  const span = changedSpan(tr);
  if (!span) return false;
  const back = tr.mapping.invert();
  const near = beside === true ? matters : beside === false ? null : beside;
  return blocksHold(tr.before, back.map(span.from, -1), back.map(span.to, 1), matters, near) || blocksHold(tr.doc, span.from, span.to, matters, near);
}

// Whether a node `matters` picks lies in the top-level blocks over [from, to],
// or one `near` picks in the block just before or after them.
function blocksHold(doc: PMNode, from: number, to: number, matters: (node: PMNode) => boolean, near: ((node: PMNode) => boolean) | null): boolean {
  if (doc.childCount === 0) return false;
  const clamp = (n: number) => Math.max(0, Math.min(doc.content.size, n));
  const first = doc.resolve(clamp(Math.min(from, to))).index(0);
  const last = Math.min(doc.childCount - 1, doc.resolve(clamp(Math.max(from, to))).index(0));
  for (let i = first; i <= last; i++) if (holds(doc.child(i), matters)) return true;
  if (!near) return false;
  return (first > 0 && holds(doc.child(first - 1), near)) || (last + 1 < doc.childCount && holds(doc.child(last + 1), near));
}

function holds(block: PMNode, matters: (node: PMNode) => boolean): boolean {
  if (matters(block)) return true;
  let found = false;
  block.descendants((node) => {
    if (found) return false;
    if (matters(node)) found = true;
    return !found;
  });
  return found;
}
