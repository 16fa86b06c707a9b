/// The pure rules of moving blocks by their grips: where the grip stands,
/// where a carried block lands and where its drop line is drawn, which
/// changes bring a block that is shown arriving, and which blocks glide.
import type { Node as PMNode } from "prosemirror-model";
import type { Transaction } from "prosemirror-state";
import { isHistoryTransaction } from "prosemirror-history";

/// The block types that carry a grip.
export const gripTypes: ReadonlySet<string> = new Set(["figure", "table_float", "table", "math_display", "code_block", "code_float"]);
/// The block types whose arrival is shown.
export const arrivalTypes: ReadonlySet<string> = new Set(["figure", "table_float", "table", "code_block", "code_float"]);

export const gripGap = 6;
export const gripInset = 2;
export const carryThreshold = 4;
export const gripHideMs = 400;
export const arrivalMs = 900;
export const mostGliding = 60;

export interface Box {
  left: number;
  top: number;
  right: number;
  bottom: number;
}

/// Where the grip of a block stands, or null when it hides: beside the
/// block on its float's side, else its start side, `gripGap` away, inside
/// the pane by `gripInset`; its top at the block's top + 2, not above the
/// chrome's foot + 4 and not below the block's bottom less its height.
export function gripPlace(o: {
  block: Box;
  side: "left" | "right";
  pane: Box;
  chromeBottom: number;
  size: { width: number; height: number };
}): { left: number; top: number } | null {
  const { block, side, pane, chromeBottom, size } = o;
  if (block.bottom <= chromeBottom) return null;
  let left = side === "left" ? block.left - gripGap - size.width : block.right + gripGap;
  left = Math.max(pane.left + gripInset, Math.min(pane.right - gripInset - size.width, left));
  let top = Math.max(block.top + 2, chromeBottom + 4);
  top = Math.min(top, block.bottom - size.height);
  return { left, top };
}

/// The side of a block the grip stands on: the float's side for a block
/// floated to one, else the start side of its direction.
export function gripSide(float: "left" | "right" | null, direction: "ltr" | "rtl"): "left" | "right" {
  if (float) return float;
  return direction === "rtl" ? "right" : "left";
}

/// A top-level block as drawn: its document range and its box's top and bottom.
export interface DrawnBlock {
  from: number;
  to: number;
  top: number;
  bottom: number;
}

/// Where a block carried to height `y` lands among the drawn top-level
/// blocks (in document order), as a position between blocks: the document's
/// end below the last block, its start above the first, else before the
/// block at `y` in its upper half and after it in its lower half (a `y` in
/// the gap above a block is before it). `takes(pos)` says whether the block
/// may stand at a position; when the chosen side does not take it, the other
/// side is tried. A landing inside or at the edges of `carried` is none.
export function landingAt(blocks: readonly DrawnBlock[], y: number, carried: { from: number; to: number }, takes: (pos: number) => boolean, end: number): number | null {
  if (blocks.length === 0) return null;
  let pos: number | null = null;
  const last = blocks[blocks.length - 1];
  if (y > last.bottom) pos = end;
  else if (y < blocks[0].top) pos = 0;
  else {
    const at = blocks.find((b) => b.bottom >= y) ?? last;
    const before = y < at.top || y < (at.top + at.bottom) / 2;
    const first = before ? at.from : at.to;
    const other = before ? at.to : at.from;
    pos = takes(first) ? first : takes(other) ? other : null;
  }
  if (pos === null || !takes(pos)) return null;
  if (pos >= carried.from && pos <= carried.to) return null;
  return pos;
}

/// The drop line's top: midway between the blocks on either side of the
/// landing, or 2 pixels below the one before (above the one after) when
/// only one exists.
export function dropLineTop(blocks: readonly DrawnBlock[], landing: number, height = 2): number | null {
  const before = [...blocks].reverse().find((b) => b.to <= landing) ?? null;
  const after = blocks.find((b) => b.from >= landing) ?? null;
  if (before && after) return (before.bottom + after.top) / 2 - height / 2;
  if (before) return before.bottom + 2;
  if (after) return after.top - 2 - height;
  return null;
}

/// The change that carries the block at `from`…`to` to `landing`: the
/// block put in there and taken from its old place, in one change marked
/// as a drop; null when the landing is the block's own place.
export function carryTransaction(tr: Transaction, from: number, to: number, landing: number): Transaction | null {
  if (landing >= from && landing <= to) return null;
  const node = tr.doc.slice(from, to).content;
  tr.delete(from, to);
  const at = tr.mapping.map(landing);
  tr.insert(at, node);
  tr.setMeta("uiEvent", "drop");
  return tr;
}

/// Whether a change counts for arrivals: no paste, drop or cut, no undo or
/// redo, kept in the history.
function arrivalKind(tr: Transaction): boolean {
  const ui = tr.getMeta("uiEvent");
  if (ui === "paste" || ui === "drop" || ui === "cut" || tr.getMeta("paste") === true) return false;
  if (isHistoryTransaction(tr)) return false;
  if (tr.getMeta("addToHistory") === false) return false;
  return true;
}

/// The position of the one block a change put in whose arrival is shown,
/// or null: the change must be an ordinary edit that put in exactly one
/// figure, table float, table, program or program float and must not have
/// replaced more than 80 % of a document of more than three blocks.
export function arrivalOf(tr: Transaction): number | null {
  if (!tr.docChanged || !arrivalKind(tr)) return null;
  const before = tr.before;
  let replaced = 0;
  const found: number[] = [];
  tr.steps.forEach((step, i) => {
    const map = step.getMap();
    const later = tr.mapping.slice(i + 1);
    map.forEach((oldStart, oldEnd, newStart, newEnd) => {
      replaced += oldEnd - oldStart;
      const docAfter = tr.docs[i + 1] ?? tr.doc;
      docAfter.nodesBetween(newStart, newEnd, (node, pos) => {
        if (arrivalTypes.has(node.type.name) && pos >= newStart && pos + node.nodeSize <= newEnd) {
          const mapped = later.mapResult(pos, 1);
          if (!mapped.deleted) found.push(mapped.pos);
          return false;
        }
        return true;
      });
    });
  });
  if (before.childCount > 3 && replaced > 0.8 * before.content.size) return null;
  const unique = [...new Set(found)].filter((pos) => {
    const node = tr.doc.nodeAt(pos);
    return !!node && arrivalTypes.has(node.type.name);
  });
  return unique.length === 1 ? unique[0] : null;
}

/// The blocks that glide after a move: those that moved by a pixel or
/// more, at most `mostGliding` of them; none when reduced motion is asked
/// for or the document has several columns.
export function glidingOf<T extends { dy: number }>(moved: readonly T[], o: { reducedMotion: boolean; columns: number }): T[] {
  if (o.reducedMotion || o.columns > 1) return [];
  return moved.filter((m) => Math.abs(m.dy) >= 1).slice(0, mostGliding);
}

/// The outermost block with a grip among a position's ancestors and the
/// node at it: its position, or null.
export function gripBlockAt(doc: PMNode, inside: number): number | null {
  if (inside < 0) return null;
  const $pos = doc.resolve(inside);
  for (let d = 1; d <= $pos.depth; d++) if (gripTypes.has($pos.node(d).type.name)) return $pos.before(d);
  const node = doc.nodeAt(inside);
  return node && gripTypes.has(node.type.name) ? inside : null;
}
