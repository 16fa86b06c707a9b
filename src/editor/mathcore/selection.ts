// Reading the caret and the selection: what is selected, as atoms and as
// LaTeX, and where the caret stands.
import {
  type ArrayAtom, type Atom, type Cell, type Point, cellWithin, childCells, comparePoints, indexOfAtom, lineEnvironments,
  rowOf, samePoint,
} from "./atoms";
import type { EditorCore } from "./formulaCore";
import { isRelationAtom } from "./parse";
import { writeAtoms } from "./write";

/// The current selection, as `selection` reports it.
export type Selection =
  | { type: "caret" }
  | { type: "run"; cell: Cell; from: number; to: number }
  | { type: "cells"; owner: Atom; cells: Cell[]; grid?: Cell[][] }
  | { type: "lines"; owner: ArrayAtom; from: Point; to: Point };

/// The two ends of the selection in document order.
export function ends(ed: EditorCore): [Point, Point] {
  return comparePoints(ed.anchor, ed.focus) <= 0 ? [ed.anchor, ed.focus] : [ed.focus, ed.anchor];
}

/// Whether anything is selected.
export function hasSelection(ed: EditorCore): boolean { return !samePoint(ed.anchor, ed.focus); }

/// The selection: a caret, a run of one cell, cells of one atom, or a run across automatic lines.
export function selection(ed: EditorCore): Selection {
  if (samePoint(ed.anchor, ed.focus)) return { type: "caret" };
  const [s, e] = ends(ed);
  let common = s.cell;
  while (!cellWithin(e.cell, common)) common = common.owner!.parent!;
  const step = (p: Point): { k: number; child: Cell | null } => {
    if (p.cell === common) return { k: p.index, child: null };
    let c = p.cell;
    while (c.owner!.parent !== common) c = c.owner!.parent!;
    return { k: indexOfAtom(c.owner!), child: c };
  };
  const a = step(s), b = step(e);
  if (a.child && b.child && a.k === b.k) {
    const owner = common.atoms[a.k];
    if (ed.madeLines && owner.kind === "array" && owner.parent === ed.root) return { type: "lines", owner, from: s, to: e };
    let first = a.child, last = b.child;
    const kids = childCells(owner);
    let i = kids.indexOf(first), j = kids.indexOf(last);
    const near = (x: Cell, y: Cell) => {
      if (owner.kind !== "array") return Math.abs(kids.indexOf(x) - kids.indexOf(y)) === 1;
      const [rx] = rowOf(owner, x), [ry] = rowOf(owner, y);
      return rx === ry || Math.abs(kids.indexOf(x) - kids.indexOf(y)) === 1;
    };
    if (e.cell === last && e.index === 0 && near(first, last) && j > i) last = kids[--j];
    else if (s.cell === first && s.index === first.atoms.length && near(first, last) && j > i) first = kids[++i];
    if (first === last) {
      const from = s.cell === first ? s.index : 0;
      const to = e.cell === first ? e.index : first.atoms.length;
      return { type: "run", cell: first, from: Math.min(from, to), to: Math.max(from, to) };
    }
    if (owner.kind === "array") {
      const [r1, c1] = rowOf(owner, first), [r2, c2] = rowOf(owner, last);
      const grid: Cell[][] = [];
      for (let r = Math.min(r1, r2); r <= Math.max(r1, r2); r++) {
        grid.push(owner.rows[r].slice(Math.min(c1, c2), Math.max(c1, c2) + 1));
      }
      return { type: "cells", owner, cells: grid.flat(), grid };
    }
    return { type: "cells", owner, cells: kids.slice(i, j + 1) };
  }
  const from = a.k, to = b.child ? b.k + 1 : b.k;
  return { type: "run", cell: common, from, to };
}

/// The selection as LaTeX.
export function selectedLatex(ed: EditorCore): string {
  const sel = selection(ed);
  switch (sel.type) {
    case "caret": return "";
    case "run": return writeAtoms(sel.cell.atoms.slice(sel.from, sel.to));
    case "cells":
      if (sel.grid) return sel.grid.map((row) => row.map((c) => writeAtoms(c.atoms)).join(" & ")).join(" \\\\ ");
      return sel.cells.map((c) => writeAtoms(c.atoms)).join("");
    case "lines": return linesText(ed, sel.owner, sel.from, sel.to);
  }
}

// A run across automatic lines, without what the breaker added: the
// carried relation and the indent of a continuation.
function linesText(ed: EditorCore, owner: ArrayAtom, from: Point, to: Point): string {
  const pieces: Atom[][] = [];
  const within = (p: Point, c: Cell) => cellWithin(p.cell, c);
  let on = false;
  for (let r = 0; r < owner.rows.length; r++) {
    const row: Atom[] = [];
    for (const c of owner.rows[r]) {
      let lo = 0, hi = c.atoms.length;
      if (within(from, c)) { on = true; lo = raiseTo(from, c, false); }
      if (!on) continue;
      if (within(to, c)) hi = raiseTo(to, c, true);
      row.push(...c.atoms.slice(lo, hi));
      if (within(to, c)) { on = false; break; }
    }
    if (row.length || on) pieces.push(row);
    if (!on && pieces.length) break;
  }
  for (let r = 1; r < pieces.length; r++) {
    const row = pieces[r];
    if (row[0]?.kind === "cmd" && (row[0].name === "quad" || row[0].name === "qquad")) row.shift();
    const prev = pieces[r - 1];
    const last = prev[prev.length - 1];
    if (last && row[0] && isRelationAtom(last, ed.macros) && writeAtoms([last]) === writeAtoms([row[0]])) prev.pop();
  }
  return pieces.map((p) => writeAtoms(p)).join("");
}

/// The index in `cell` of the point p (which lies inside it), raised to the
/// atom holding it; `after` counts that atom.
export function raiseTo(p: Point, cell: Cell, after: boolean): number {
  if (p.cell === cell) return p.index;
  let c = p.cell;
  while (c.owner!.parent !== cell) c = c.owner!.parent!;
  return indexOfAtom(c.owner!) + (after ? 1 : 0);
}

/// For a caret: the LaTeX of its cell before and after it, or null when both are blank.
export function hole(ed: EditorCore): { prefix: string; suffix: string } | null {
  if (!samePoint(ed.anchor, ed.focus)) return null;
  const { cell, index } = ed.focus;
  const prefix = writeAtoms(cell.atoms.slice(0, index)), suffix = writeAtoms(cell.atoms.slice(index));
  return prefix.trim() || suffix.trim() ? { prefix, suffix } : null;
}

/// The nearest array cell holding `cell` (the caret's by default), or null.
export function enclosingArrayCell(ed: EditorCore, cell: Cell = ed.focus.cell): Cell | null {
  for (let c: Cell | null = cell; c && c.owner; c = c.owner.parent) if (c.owner.kind === "array") return c;
  return null;
}

/// The nearest enclosing array that is not a line array.
export function enclosingMatrix(ed: EditorCore): ArrayAtom | null {
  for (let c: Cell | null = ed.focus.cell; c && c.owner; c = c.owner.parent) {
    if (c.owner.kind === "array" && !lineEnvironments.has(c.owner.env)) return c.owner;
  }
  return null;
}

/// True when the caret cell is the root or a cell of a top-level array.
export function atLineLevel(ed: EditorCore): boolean {
  const c = ed.focus.cell;
  return c === ed.root || (c.owner?.kind === "array" && c.owner.parent === ed.root);
}
