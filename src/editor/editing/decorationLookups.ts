/// The view's lookup of the decorations that reach into one child, made
/// cheap where a level keeps many decorations of its own.
///
/// Drawing a node, the view asks every decoration set, for each child, what
/// it holds for that child; a set answers by looking through every
/// decoration it keeps at that level for an inline one that reaches in. At
/// the document's top level the numbers, the directions and the page gaps
/// keep hundreds (node decorations on the blocks, gap widgets), none of them
/// inline, so a long document's every key looked through all of them once
/// for each of its thousand blocks. Here the set looks only through its
/// inline ones, picked out once per set (a set never changes), which gives
/// the same answer: the others can never reach into a child.
import type { Node as PMNode } from "prosemirror-model";
import { DecorationSet, type Decoration, type DecorationSource } from "prosemirror-view";

/// What the library's lookup reads of a set: the decorations kept at its
/// level and its children's sets.
interface SetLevel {
  local: readonly Decoration[];
  children: readonly unknown[];
}

type ForChild = (this: unknown, offset: number, child: PMNode) => DecorationSource;

/// Below this many decorations at a level, the plain look is as cheap.
const leanFrom = 16;

const inlineLevels = new WeakMap<object, SetLevel>();
let installed = false;

/// Makes every decoration set's lookup for a child look only through its
/// inline decorations. Idempotent; the view's answers are unchanged.
export function leanDecorationLookups(): void {
  if (installed) return;
  installed = true;
  const proto = DecorationSet.prototype as unknown as { forChild: ForChild };
  const plain = proto.forChild;
  proto.forChild = function (this: unknown, offset: number, child: PMNode): DecorationSource {
    const level = this as Partial<SetLevel>;
    // A set shaped otherwise (another version of the library) keeps the plain look.
    if (!Array.isArray(level.local) || !Array.isArray(level.children) || level.local.length < leanFrom) return plain.call(this, offset, child);
    let lean = inlineLevels.get(this as object);
    if (!lean) {
      lean = { local: level.local.filter((d) => (d as unknown as { inline: boolean }).inline), children: level.children };
      inlineLevels.set(this as object, lean);
    }
    return plain.call(lean, offset, child);
  };
}
