// Where the caret stands and what a point hits, from the rectangles the
// drawing's markers were measured at. Pure: the surface measures, this
// reasons over the measurements (in the element's own pixels at zoom 1).
import { type Atom, type Cell, type Point, hasChildren } from "../atoms";

/// A rectangle relative to the surface element's top left corner.
export interface Rect { left: number; top: number; right: number; bottom: number }

/// What one drawing left: `ids` and `cells` map markers to atoms and empty
/// cells; `boxes` and `holes` are where their markers were drawn; `ink` is
/// the union of an atom's visible parts; `frame` is the whole formula's ink.
export interface Drawn {
  ids: Map<number, Atom>;
  cells: Map<number, Cell>;
  boxes: Map<Atom, Rect>;
  holes: Map<Cell, Rect>;
  ink: Map<Atom, Rect>;
  frame: Rect | null;
}

/// A caret: its horizontal place and its vertical span.
export interface CaretPlace { x: number; top: number; bottom: number }

const rtlChar = /[\u0590-\u08FF\uFB1D-\uFDFF\uFE70-\uFEFC]/u;
const punctuation = /^[\p{P}\s]$/u;
const tolerance = 0.5;

const overlapV = (a: Rect, b: Rect) => Math.min(a.bottom, b.bottom) - Math.max(a.top, b.top) > 0;

/// Whether an atom reads right to left where it was drawn: a Hebrew or
/// Arabic character, or punctuation whose neighbour on its line was drawn on
/// its left.
export function readsRightToLeft(d: Drawn, a: Atom): boolean {
  if (a.kind !== "char") return false;
  if (rtlChar.test(a.text)) return true;
  if (!punctuation.test(a.text) || !a.parent) return false;
  const box = d.boxes.get(a);
  if (!box) return false;
  const i = a.parent.atoms.indexOf(a);
  // In right-to-left text the next character stands on the left, the one before on the right.
  const next = a.parent.atoms[i + 1] && d.boxes.get(a.parent.atoms[i + 1]);
  if (next && overlapV(next, box)) return next.right <= box.left + tolerance;
  const prev = a.parent.atoms[i - 1] && d.boxes.get(a.parent.atoms[i - 1]);
  return !!prev && overlapV(prev, box) && prev.left >= box.right - tolerance;
}

function owningBox(d: Drawn, cell: Cell): Rect | undefined {
  for (let owner = cell.owner; owner; owner = owner.parent?.owner ?? null) {
    const b = d.boxes.get(owner);
    if (b) return b;
  }
  return undefined;
}

/// The caret's place for a point, or null when nothing near it was drawn.
export function caretPlace(d: Drawn, p: Point): CaretPlace | null {
  const after = p.cell.atoms[p.index];
  const afterBox = after && d.boxes.get(after);
  if (after && afterBox) {
    return { x: readsRightToLeft(d, after) ? afterBox.right : afterBox.left, top: afterBox.top, bottom: afterBox.bottom };
  }
  const before = p.cell.atoms[p.index - 1];
  const beforeBox = before && d.boxes.get(before);
  if (before && beforeBox) {
    return { x: readsRightToLeft(d, before) ? beforeBox.left : beforeBox.right, top: beforeBox.top, bottom: beforeBox.bottom };
  }
  const hole = d.holes.get(p.cell);
  if (!p.cell.atoms.length && hole) {
    const inset = Math.min(3, 0.18 * (hole.bottom - hole.top));
    return { x: (hole.left + hole.right) / 2, top: hole.top + inset, bottom: hole.bottom - inset };
  }
  const own = owningBox(d, p.cell);
  return own ? { x: own.left, top: own.top, bottom: own.bottom } : null;
}

/// The caret's place with its height kept inside the formula's ink frame,
/// `inset` pixels in from its top and bottom.
export function clampedCaret(d: Drawn, p: Point, inset: number): CaretPlace | null {
  const c = caretPlace(d, p);
  if (!c || !d.frame) return c;
  const top = Math.max(c.top, d.frame.top + inset);
  const bottom = Math.min(c.bottom, d.frame.bottom - inset);
  return bottom > top ? { x: c.x, top, bottom } : c;
}

/// Of the gaps 0..n of a cell, the one whose caret stands nearest to `x`;
/// 0 for an empty cell with a hole, undefined when an atom of the cell was
/// not drawn.
export function nearestIndex(d: Drawn, cell: Cell, x: number): number | undefined {
  if (!cell.atoms.length) return d.holes.has(cell) ? 0 : undefined;
  if (cell.atoms.some((a) => !d.boxes.has(a))) return undefined;
  let best = 0;
  let bestDist = Infinity;
  for (let i = 0; i <= cell.atoms.length; i++) {
    const c = caretPlace(d, { cell, index: i });
    const dist = c ? Math.abs(c.x - x) : Infinity;
    if (dist < bestDist) { bestDist = dist; best = i; }
  }
  return best;
}

interface Candidate { rect: Rect; atom: Atom | null; cell: Cell }

// The level a point is raised to: the nearest enclosing cell of an array, or the root.
function lineLevel(cell: Cell): Cell {
  for (let c: Cell | null = cell; c; c = c.owner?.parent ?? null) {
    if (!c.owner || c.owner.kind === "array") return c;
  }
  return cell;
}

function within(cell: Cell, level: Cell): boolean {
  for (let c: Cell | null = cell; c; c = c.owner?.parent ?? null) if (c === level) return true;
  return false;
}

/// The caret point a click at (x, y) asks for: the nearest drawn leaf atom
/// or hole (those whose height holds y first), the gap on the nearer side of
/// it; left or right of everything on its line, that line's start or end.
/// Null when nothing was drawn.
export function hitTest(d: Drawn, x: number, y: number): Point | null {
  const cands: Candidate[] = [];
  for (const [atom, rect] of d.boxes) if (!hasChildren(atom) && atom.parent && rect.right > rect.left) cands.push({ rect, atom, cell: atom.parent });
  for (const [cell, rect] of d.holes) cands.push({ rect, atom: null, cell });
  if (!cands.length) return null;
  const dx = (r: Rect) => (x < r.left ? r.left - x : x > r.right ? x - r.right : 0);
  const dy = (r: Rect) => (y < r.top ? r.top - y : y > r.bottom ? y - r.bottom : 0);
  const holding = cands.filter((c) => dy(c.rect) === 0);
  const pool = holding.length ? holding : cands;
  const dist = holding.length ? (c: Candidate) => dx(c.rect) : (c: Candidate) => Math.hypot(dx(c.rect), dy(c.rect));
  let hit = pool[0];
  for (const c of pool) if (dist(c) < dist(hit)) hit = c;

  const level = lineLevel(hit.cell);
  const onLevel = cands.filter((c) => within(c.cell, level));
  if (onLevel.every((c) => x > c.rect.right)) return { cell: level, index: level.atoms.length };
  if (onLevel.every((c) => x < c.rect.left)) return { cell: level, index: 0 };
  if (!hit.atom) return { cell: hit.cell, index: 0 };
  const i = hit.cell.atoms.indexOf(hit.atom);
  const mid = (hit.rect.left + hit.rect.right) / 2;
  const rtl = readsRightToLeft(d, hit.atom);
  const afterSide = rtl ? x < mid : x >= mid;
  return { cell: hit.cell, index: afterSide ? i + 1 : i };
}
