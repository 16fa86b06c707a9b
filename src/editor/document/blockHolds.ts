/// Whether a top-level block holds some kind of node, kept per block: a
/// change leaves every other block the same node, so a question asked of
/// the whole document after every key looks again only at the blocks the
/// key changed, and walks only those that hold what it looks for.
import type { Node as PMNode } from "prosemirror-model";

/// A test of a block (itself included) for a node that `is` accepts; the
/// search goes into the nodes `descends` lets it (every node when not given).
export function blockHolds(is: (node: PMNode) => boolean, descends: (node: PMNode) => boolean = () => true): (block: PMNode) => boolean {
  const known = new WeakMap<PMNode, boolean>();
  return (block) => {
    let held = known.get(block);
    if (held !== undefined) return held;
    held = false;
    const look = (node: PMNode): boolean => {
      if (held) return false;
      if (is(node)) held = true;
      return !held && descends(node);
    };
    if (look(block)) block.descendants(look);
    known.set(block, held);
    return held;
  };
}
