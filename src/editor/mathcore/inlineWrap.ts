// Wrapping an inline formula that is wider than its line, for drawing only:
// a copy of its tree is broken into lines as a displayed formula would be,
// and what the copy's drawing measured is handed back keyed by the stored
// formula's own atoms and cells, so that the caret and clicks work on the
// formula as it is stored, on one line.
import { type Atom, type Cell, childCells } from "./atoms";
import { chainBreaks, lineCells, originOf, pointBreak } from "./breaking";
import { FormulaEditor } from "./editor";
import { lineRoot } from "./lines";
import { type MarkedFormula, writeMarked } from "./markers";
import type { Drawn } from "./surface/drawnGeometry";

/// The greatest number of wrapping steps.
export const wrapSteps = 24;

/// An inline formula's drawing, wrapped or not.
export interface WrappedDrawing {
  /// The LaTeX drawn, with markers that stand for the stored formula's
  /// atoms and empty cells (atoms the wrapping added have none).
  marked: MarkedFormula;
  /// The width of the unwrapped drawing.
  natural: number;
  /// The number of drawn lines.
  lines: number;
}

/// Draws and measures a marked text; null when nothing could be drawn.
export type DrawMarked = (marked: MarkedFormula) => Drawn | null;

const frameWidth = (d: Drawn | null) => (d?.frame ? d.frame.right - d.frame.left : 0);

// Pairs the atoms and cells of two trees of the same shape; false when
// their shapes differ.
function pair(a: Cell, b: Cell, atoms: Map<Atom, Atom>, cells: Map<Cell, Cell>): boolean {
  if (a.atoms.length !== b.atoms.length) return false;
  cells.set(a, b);
  for (let i = 0; i < a.atoms.length; i++) {
    const x = a.atoms[i], y = b.atoms[i];
    if (x.kind !== y.kind) return false;
    atoms.set(x, y);
    const xs = childCells(x), ys = childCells(y);
    if (xs.length !== ys.length) return false;
    for (let k = 0; k < xs.length; k++) if (!pair(xs[k], ys[k], atoms, cells)) return false;
  }
  return true;
}

// The marked text of the copy, its markers standing for the stored tree.
function translated(m: MarkedFormula, atoms: Map<Atom, Atom>, cells: Map<Cell, Cell>): MarkedFormula {
  const ids = new Map<number, Atom>();
  for (const [n, a] of m.ids) { const s = atoms.get(a); if (s) ids.set(n, s); }
  const holes = new Map<number, Cell>();
  for (const [n, c] of m.cells) { const s = cells.get(c); if (s) holes.set(n, s); }
  return { latex: m.latex, ids, cells: holes };
}

/// Draws the formula of `stored` inline with `draw`, and, when its drawing
/// is wider than `room` pixels (0 for no limit), wraps a copy of it: up to
/// 24 steps while the copy is still too wide, a chain break before
/// relations on the first line that gives one, else one point break, the
/// lines then set in one column flush left; a step that changes nothing ends it. The stored formula is not changed.
/// A formula whose copy does not read back to the same shape is drawn unwrapped.
export function drawInline(stored: FormulaEditor, room: number, draw: DrawMarked): WrappedDrawing {
  const plain = writeMarked(stored.root, { display: false });
  const unwrapped = () => ({ marked: plain, natural: frameWidth(draw(plain)), lines: 1 });
  if (!room) return unwrapped();
  // The copy breaks as a displayed formula does, into an `aligned` array.
  const copy = new FormulaEditor(stored.latex, { display: true, macros: stored.macros });
  const atoms = new Map<Atom, Atom>();
  const cells = new Map<Cell, Cell>();
  if (!pair(copy.root, stored.root, atoms, cells)) return unwrapped();
  let marked = writeMarked(copy.root, { display: false });
  let d = draw(marked);
  const natural = frameWidth(d);
  for (let step = 0; d && step < wrapSteps && frameWidth(d) > room + 0.5; step++) {
    const before = copy.latex;
    const drawn: Drawn = d;
    const rows = lineRoot(copy)?.rows ?? null;
    const origin = originOf(drawn);
    const lineOrigin = (cell: Cell) => (rows ? originOf(drawn, rows.find((r) => r.includes(cell)) ?? [cell]) : origin);
    const line = lineCells(copy);
    const chained = line.some((cell) => {
      const { breaks, fullWidth } = chainBreaks(copy, drawn, cell, room, lineOrigin(cell), !rows);
      if (breaks.length) copy.breakChain(breaks, fullWidth);
      return breaks.length > 0;
    });
    if (!chained) {
      line.some((cell) => {
        const p = pointBreak(copy, drawn, cell, room, lineOrigin(cell));
        if (p) copy.breakLineAt(p);
        return !!p;
      });
    }
    if (copy.latex === before) break;
    // One column, flush left: a wrapped line of text has no column of relations.
    if (lineRoot(copy)?.rows.some((r) => r.length === 2 && r[0].atoms.length > 0)) copy.toFullWidth();
    marked = writeMarked(copy.root, { display: false });
    d = draw(marked);
  }
  // The drawing left in place is the copy's last: its markers now stand for the stored tree.
  return { marked: translated(marked, atoms, cells), natural, lines: lineRoot(copy)?.rows.length ?? 1 };
}
