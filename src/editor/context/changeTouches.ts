import type { Node as PMNode } from "prosemirror-model";

/// Whether the change from `before` to `after` may concern the nodes that
/// `matters` picks: one of them lies in a top-level block the change
/// replaced, in either document, or in the block just before or just after
/// it (a neighbour decides what a block continues or starts, as a
/// theorem-like group does); a change of the document's own attributes
/// always does. Unchanged blocks keep their identity, so finding the
/// changed ones costs a comparison per top-level block, not a walk.
export function changeTouches(before: PMNode, after: PMNode, matters: (node: PMNode) => boolean): boolean {
  if (before === after) return false;
  if (before.attrs !== after.attrs) return true;
  const start = before.content.findDiffStart(after.content);
  if (start === null) return false;
  const end = before.content.findDiffEnd(after.content) ?? { a: before.content.size, b: after.content.size };
  // Where repeated content lets both ends of the difference pass each other,
  // the ends are moved back behind the start.
  const overlap = Math.max(0, start - Math.min(end.a, end.b));
  return blocksHold(before, start, end.a + overlap, matters) || blocksHold(after, start, end.b + overlap, matters);
}

// Whether a node `matters` picks lies in the top-level blocks over [from, to]
// or beside them.
function blocksHold(doc: PMNode, from: number, to: number, matters: (node: PMNode) => boolean): boolean {
  if (doc.childCount === 0) return false;
  const first = Math.max(0, doc.resolve(from).index(0) - 1);
  const last = Math.min(doc.childCount - 1, doc.resolve(to).index(0) + 1);
  for (let i = first; i <= last; i++) {
    const block = doc.child(i);
    if (matters(block)) return true;
    let found = false;
    block.descendants((node) => {
      if (found) return false;
      if (matters(node)) found = true;
      return !found;
    });
    if (found) return true;
  }
  return false;
}
