// A drawing laid out by hand, for tests of what reasons over drawings: each
// leaf atom is `unit` pixels wide, structures hold their cells side by side
// (a fraction's parts stacked), and each row of a root line array is its own
// line, its columns aligned (left cells to the right, right cells to the
// left), as the renderer sets an `aligned` environment.
import { type Atom, type Cell, childCells, isLineArray } from "./atoms";
import type { Drawn, Rect } from "./surface/drawnGeometry";

const lineHeight = 20;

/// Lays out the tree under `root`, each leaf `unit` pixels wide.
export function fakeDrawing(root: Cell, unit = 10): Drawn {
  const d: Drawn = { ids: new Map(), cells: new Map(), boxes: new Map(), holes: new Map(), ink: new Map(), frame: null };
  const width = new Map<Cell, number>();
  const cellWidth = (c: Cell): number => {
    let w = 0;
    for (const a of c.atoms) w += atomWidth(a);
    width.set(c, w);
    return w;
  };
  const atomWidth = (a: Atom): number => {
    const kids = childCells(a);
    if (!kids.length) return unit;
    if (a.kind === "frac") return Math.max(cellWidth(a.num), cellWidth(a.den));
    // A side left empty (a delimiter a break cut in two) draws nothing.
    if (a.kind === "delim") return (a.left ? unit : 0) + (a.right ? unit : 0) + cellWidth(a.body);
    if (a.kind === "array") {
      let w = 0;
      for (const row of a.rows) w = Math.max(w, row.reduce((s, c) => s + cellWidth(c) + unit, 0));
      return w;
    }
    if (a.kind === "script") return cellWidth(a.nuc) + Math.max(a.sup ? cellWidth(a.sup) : 0, a.sub ? cellWidth(a.sub) : 0);
    return kids.reduce((s, c) => s + cellWidth(c), 0);
  };
  const place = (c: Cell, x: number, y: number): void => {
    let at = x;
    for (const a of c.atoms) {
      const w = atomWidth(a);
      const r: Rect = { left: at, top: y, right: at + w, bottom: y + lineHeight };
      d.boxes.set(a, r);
      d.frame = d.frame ? { left: Math.min(d.frame.left, r.left), top: Math.min(d.frame.top, r.top), right: Math.max(d.frame.right, r.right), bottom: Math.max(d.frame.bottom, r.bottom) } : { ...r };
      if (a.kind === "frac") { place(a.num, at, y); place(a.den, at, y); }
      else if (a.kind === "delim") place(a.body, at + (a.left ? unit : 0), y);
      else if (a.kind === "script") { place(a.nuc, at, y); const n = width.get(a.nuc) ?? 0; if (a.sup) place(a.sup, at + n, y); if (a.sub) place(a.sub, at + n, y); }
      else if (a.kind === "array") a.rows.forEach((row) => { let cx = at; for (const k of row) { place(k, cx, y); cx += (width.get(k) ?? 0) + unit; } });
      else { let cx = at; for (const k of childCells(a)) { place(k, cx, y); cx += width.get(k) ?? 0; } }
      at += w;
    }
  };
  const top = root.atoms.length === 1 ? root.atoms[0] : null;
  if (isLineArray(top)) {
    const cols: number[] = [];
    for (const row of top.rows) row.forEach((c, k) => { cols[k] = Math.max(cols[k] ?? 0, cellWidth(c)); });
    top.rows.forEach((row, r) => {
      let x = 0;
      row.forEach((c, k) => {
        const w = width.get(c) ?? 0;
        place(c, k % 2 === 0 && row.length > 1 ? x + cols[k] - w : x, r * lineHeight);
        x += cols[k];
      });
    });
    const f = d.frame as Rect | null;
    if (f) d.boxes.set(top, { ...f });
  } else {
    cellWidth(root);
    place(root, 0, 0);
  }
  return d;
}
