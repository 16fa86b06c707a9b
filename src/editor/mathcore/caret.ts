// Caret moves and selecting: steps by atom and word, line start and end,
// vertical moves by the drawing, Tab between cells, and widening selections.
import {
  type Atom, type Cell, type Point, type ScriptAtom, cellInsideAtom, childCells, hasChildren, indexOfAtom, isLineArray,
  rowOf, samePoint, spacingClass,
} from "./atoms";
import { type EditorCore, type OpResult, move, select } from "./formulaCore";
import { ends, selection } from "./selection";

const bigOperators = new Set("sum prod coprod bigcup bigcap bigsqcup bigvee bigwedge bigodot bigotimes bigoplus biguplus lim limsup liminf max min sup inf det gcd Pr".split(" "));

/// Selects the whole caret cell.
export function selectCell(ed: EditorCore): void { const c = ed.focus.cell; select(ed, c, 0, c.atoms.length); }

/// Selects every child cell of `owner`.
export function selectAllCellsOf(ed: EditorCore, owner: Atom): void {
  const kids = childCells(owner);
  const last = kids[kids.length - 1];
  ed.setPoints({ cell: last, index: last.atoms.length }, { cell: kids[0], index: 0 });
}

/// Selects every child cell of the caret's owner.
export function selectAllCells(ed: EditorCore): void {
  const owner = ed.focus.cell.owner;
  if (!owner) selectCell(ed);
  else selectAllCellsOf(ed, owner);
}

/// Selects one atom.
export function selectAtom(ed: EditorCore, a: Atom): void {
  const i = indexOfAtom(a);
  select(ed, a.parent!, i, i + 1);
}

/// Selects the atom holding `cell` (the whole formula at the top).
export function selectAbove(ed: EditorCore, cell: Cell): OpResult {
  if (!cell.owner) return "out-select";
  selectAtom(ed, cell.owner);
  return "handled";
}

/// Control+A: the caret cell, then the owning atom, up to `out-select` at the top.
export function selectWider(ed: EditorCore): OpResult {
  if (ed.madeLines && (ed.focus.cell !== ed.root || !samePoint(ed.anchor, ed.focus))) {
    select(ed, ed.root, 0, ed.root.atoms.length);
    return "handled";
  }
  const sel = selection(ed);
  if (sel.type === "caret") {
    const c = ed.focus.cell;
    if (c.atoms.length && c !== ed.root) { selectCell(ed); return "handled"; }
    if (c === ed.root) {
      if (!c.atoms.length) return "out-select";
      selectCell(ed);
      return "handled";
    }
    if (c.owner?.kind === "array") { selectAllCells(ed); return "handled"; }
    return selectAbove(ed, c);
  }
  if (sel.type === "run") {
    if (sel.from > 0 || sel.to < sel.cell.atoms.length) { select(ed, sel.cell, 0, sel.cell.atoms.length); return "handled"; }
    if (sel.cell.owner?.kind === "array") {
      const kids = childCells(sel.cell.owner);
      const whole = samePoint(ends(ed)[0], { cell: kids[0], index: 0 });
      if (!whole && kids.length > 1) { selectAllCellsOf(ed, sel.cell.owner); return "handled"; }
    }
    return selectAbove(ed, sel.cell);
  }
  if (sel.type === "cells" || sel.type === "lines") {
    selectAtom(ed, sel.owner);
    return "handled";
  }
  return "out-select";
}

/// Selects the atom before the caret, else the one after.
export function selectTouching(ed: EditorCore): boolean {
  const { cell, index } = ed.focus;
  if (index > 0) select(ed, cell, index - 1, index);
  else if (index < cell.atoms.length) select(ed, cell, index, index + 1);
  else return false;
  return true;
}

/// A point in a root that holds one array goes into its first or last cell.
export function snap(ed: EditorCore, p: Point): Point {
  const only = ed.root.atoms.length === 1 ? ed.root.atoms[0] : null;
  if (p.cell === ed.root && only?.kind === "array") {
    const kids = childCells(only);
    if (p.index === 0) return { cell: kids[0], index: 0 };
    const last = kids[kids.length - 1];
    return { cell: last, index: last.atoms.length };
  }
  return p;
}

/// Moves to the first empty cell (breadth first, the root excepted).
export function toFirstSlot(ed: EditorCore): boolean {
  const queue: Cell[] = [ed.root];
  while (queue.length) {
    const c = queue.shift()!;
    if (c !== ed.root && !c.atoms.length) { ed.collapse({ cell: c, index: 0 }); return true; }
    for (const a of c.atoms) queue.push(...childCells(a));
  }
  return false;
}

/// One step forwards from `p`: into a structure, past an atom, or out of the cell.
export function forward(ed: EditorCore, p: Point, extend = false): Point | OpResult {
  const { cell, index } = p;
  if (index < cell.atoms.length) {
    const a = cell.atoms[index];
    if (hasChildren(a) && !(extend && !cellInsideAtom(ed.anchor.cell, a))) return { cell: childCells(a)[0], index: 0 };
    return { cell, index: index + 1 };
  }
  return leave(ed, cell, 1);
}

/// One step backwards from `p` (into a script by its nucleus).
export function backward(ed: EditorCore, p: Point, extend = false): Point | OpResult {
  const { cell, index } = p;
  if (index > 0) {
    const a = cell.atoms[index - 1];
    if (hasChildren(a) && !(extend && !cellInsideAtom(ed.anchor.cell, a))) {
      const kids = childCells(a);
      const c = a.kind === "script" ? a.nuc : kids[kids.length - 1];
      return { cell: c, index: c.atoms.length };
    }
    return { cell, index: index - 1 };
  }
  return leave(ed, cell, -1);
}

/// Steps out of `cell` in direction `dir` (1 forwards, -1 backwards).
export function leave(ed: EditorCore, cell: Cell, dir: number): Point | OpResult {
  const owner = cell.owner;
  if (!owner || !owner.parent) return dir > 0 ? "out-forward" : "out-backward";
  const kids = childCells(owner);
  const k = kids.indexOf(cell) + dir;
  if (owner.kind !== "frac" && owner.kind !== "script" && k >= 0 && k < kids.length) {
    return { cell: kids[k], index: dir > 0 ? 0 : kids[k].atoms.length };
  }
  const parent = owner.parent;
  if (parent === ed.root && parent.atoms.length === 1 && isLineArray(owner)) return dir > 0 ? "out-forward" : "out-backward";
  const i = indexOfAtom(owner);
  return { cell: parent, index: dir > 0 ? i + 1 : i };
}

/// A word step: a run of one spacing class, then a following bin/rel/punct run.
export function word(ed: EditorCore, p: Point, dir: number): Point | OpResult {
  const { cell } = p;
  let i = p.index;
  const at = (j: number) => cell.atoms[dir > 0 ? j : j - 1];
  if (!at(i)) return leave(ed, cell, dir);
  const skip = () => {
    const cls = spacingClass(at(i)!);
    while (at(i) && spacingClass(at(i)!) === cls) i += dir;
  };
  skip();
  const next = at(i);
  if (next && ["bin", "rel", "punct"].includes(spacingClass(next))) skip();
  return { cell, index: i };
}

/// Space's and Escape's way out: after the owning atom. With `countBrace`
/// (space) a `}` typed next is owed to the argument left.
export function leaveScope(ed: EditorCore, countBrace = false): OpResult {
  const cell = ed.focus.cell;
  const owner = cell.owner;
  if (!owner || !owner.parent || (isLineArray(owner) && owner.env === "aligned" && owner.parent === ed.root)) return "out-forward";
  if (countBrace) ed.setTyping({ bracesOwed: ed.typingState.bracesOwed + 1, leftArgument: cell });
  ed.collapse({ cell: owner.parent, index: indexOfAtom(owner) + 1 });
  return "handled";
}

/// Where Tab (Shift+Tab with `back`) goes, or null.
export function nextCellTarget(ed: EditorCore, back: boolean): Point | null {
  const cell = ed.focus.cell;
  const owner = cell.owner;
  if (!owner) return slotBeside(cell, ed.focus.index, back);
  const kids = childCells(owner);
  const k = kids.indexOf(cell) + (back ? -1 : 1);
  if (k >= 0 && k < kids.length) return { cell: kids[k], index: back ? kids[k].atoms.length : 0 };
  if (owner.kind === "array") return null;
  const i = indexOfAtom(owner);
  return { cell: owner.parent!, index: back ? i : i + 1 };
}

/// Tab: the neighbouring child cell of the caret's owner, or next to the owner.
export function nextCell(ed: EditorCore, back = false): boolean {
  const t = nextCellTarget(ed, back);
  if (!t) return false;
  ed.collapse(t);
  return true;
}

/// The first child cell of the next atom (from `index`) that has one.
export function slotBeside(cell: Cell, index: number, back: boolean): Point | null {
  if (back) {
    for (let i = index - 1; i >= 0; i--) {
      const kids = childCells(cell.atoms[i]);
      if (kids.length) return { cell: kids[kids.length - 1], index: kids[kids.length - 1].atoms.length };
    }
    return null;
  }
  for (let i = index; i < cell.atoms.length; i++) {
    const kids = childCells(cell.atoms[i]);
    if (kids.length) return { cell: kids[0], index: 0 };
  }
  return null;
}

/// The next (or previous) child cell of the caret's owner, cyclically.
export function cycleCell(ed: EditorCore, back: boolean): boolean {
  const owner = ed.focus.cell.owner;
  if (!owner) return false;
  const kids = childCells(owner);
  const k = (kids.indexOf(ed.focus.cell) + (back ? kids.length - 1 : 1)) % kids.length;
  ed.collapse({ cell: kids[k], index: 0 });
  return true;
}

/// Home and End (`dir` -1 and 1): the edge of the cell, then of the row,
/// then of the enclosing line.
export function lineEdge(ed: EditorCore, dir: number, extend: boolean): OpResult {
  let { cell, index } = ed.focus;
  const end = dir > 0 ? cell.atoms.length : 0;
  if (index !== end && cell.owner?.kind !== "array") return move(ed, { cell, index: end }, extend);
  for (;;) {
    const owner = cell.owner;
    if (!owner) return index === end ? (dir > 0 ? "out-forward" : "out-backward") : move(ed, { cell, index: end }, extend);
    if (owner.kind === "array") {
      const [r, k] = rowOf(owner, cell);
      const row = owner.rows[r];
      if (dir < 0 && (k > 0 || index > 0)) return move(ed, { cell: row[0], index: 0 }, extend);
      if (dir > 0) {
        let last = row.length - 1;
        while (last > 0 && !row[last].atoms.length) last--;
        const target = { cell: row[last], index: row[last].atoms.length };
        if (!samePoint(target, { cell, index })) return move(ed, target, extend);
      }
      const rr = dir < 0 ? 0 : owner.rows.length - 1;
      if (rr !== r) {
        const c = dir < 0 ? owner.rows[rr][0] : owner.rows[rr][owner.rows[rr].length - 1];
        return move(ed, { cell: c, index: dir < 0 ? 0 : c.atoms.length }, extend);
      }
    }
    const parent = owner.parent!;
    if (parent === ed.root && parent.atoms.length === 1 && owner.kind === "array") return dir > 0 ? "out-forward" : "out-backward";
    const i = indexOfAtom(owner);
    cell = parent;
    index = dir > 0 ? i + 1 : i;
    const e = dir > 0 ? cell.atoms.length : 0;
    if (index !== e && cell.owner?.kind !== "array") return move(ed, { cell, index: e }, extend);
    if (!cell.owner) return move(ed, { cell, index }, extend);
  }
}

/// ArrowUp and ArrowDown: the nearest point drawn above or below, tried in
/// the order of the structure around the caret.
export function vertical(ed: EditorCore, up: boolean, extend: boolean): OpResult {
  if (ed.typingState.verticalX === null) ed.setTyping({ verticalX: ed.hooks.keepColumn?.() ?? null });
  const y = (p: Point) => ed.hooks.caretY?.(p);
  const from = ed.focus;
  const y0 = y(from);
  const ok = (p: Point) => {
    if (y0 === undefined) return true;
    const y1 = y(p);
    return y1 === undefined || (up ? y1 < y0 : y1 > y0);
  };
  const nearest = (cell: Cell, fallback: number) => {
    const x = ed.typingState.verticalX;
    const n = x === null ? undefined : ed.hooks.nearestIndex?.(cell, x);
    return Math.min(cell.atoms.length, n ?? fallback);
  };
  const part = (s: ScriptAtom) => (up ? s.sup : s.sub);
  const tries: Point[] = [];
  const scriptsBeside = (cell: Cell, index: number) => {
    const before = cell.atoms[index - 1], after = cell.atoms[index];
    if (before?.kind === "script" && part(before)) tries.push({ cell: part(before)!, index: part(before)!.atoms.length });
    if (after?.kind === "script" && part(after)) tries.push({ cell: part(after)!, index: 0 });
  };
  // The scripts of the atoms beside atom i (not of atom i itself).
  const scriptsAround = (cell: Cell, i: number) => {
    const before = cell.atoms[i - 1], after = cell.atoms[i + 1];
    if (before?.kind === "script" && part(before)) tries.push({ cell: part(before)!, index: part(before)!.atoms.length });
    if (after?.kind === "script" && part(after)) tries.push({ cell: part(after)!, index: 0 });
  };
  scriptsBeside(from.cell, from.index);
  let cell = from.cell, index = from.index, first = true;
  while (cell.owner && cell.owner.parent) {
    const o = cell.owner;
    if (o.kind === "array") {
      const [r, k] = rowOf(o, cell);
      const rr = r + (up ? -1 : 1);
      if (rr >= 0 && rr < o.rows.length) {
        const row = o.rows[rr];
        const c = row[Math.min(k, row.length - 1)];
        tries.push({ cell: c, index: first ? Math.min(index, c.atoms.length) : 0 });
      }
    } else if (o.kind === "frac") {
      if (cell === o.num && !up) tries.push({ cell: o.den, index: nearest(o.den, 0) });
      if (cell === o.den && up) tries.push({ cell: o.num, index: nearest(o.num, 0) });
    } else if (o.kind === "script") {
      if (cell === o.nuc) {
        const single = o.nuc.atoms.length === 1 && o.nuc.atoms[0].kind === "cmd" && bigOperators.has(o.nuc.atoms[0].name.split("\\")[0]);
        if ((index === o.nuc.atoms.length || (single && index === 0)) && part(o)) tries.push({ cell: part(o)!, index: 0 });
      } else if ((cell === o.sup && !up) || (cell === o.sub && up)) tries.push({ cell: o.nuc, index: o.nuc.atoms.length });
    } else if (o.kind === "sqrt" && o.index) {
      if (cell === o.body && up) tries.push({ cell: o.index, index: o.index.atoms.length });
      if (cell === o.index && !up) tries.push({ cell: o.body, index: 0 });
    } else if (o.kind === "macro" && o.args.length === 2 && ["overset", "stackrel", "underset"].includes(o.name)) {
      const above = o.name === "underset" ? !up : up;
      if (cell === o.args[1] && above) tries.push({ cell: o.args[0], index: nearest(o.args[0], 0) });
      if (cell === o.args[0] && !above) tries.push({ cell: o.args[1], index: nearest(o.args[1], 0) });
    }
    const i = indexOfAtom(o);
    cell = o.parent!;
    index = i;
    scriptsAround(cell, i);
    first = false;
  }
  const only = ed.root.atoms.length === 1 ? ed.root.atoms[0] : null;
  if (only?.kind === "array" && from.cell === ed.root) {
    if (!up && from.index === 0) tries.push({ cell: only.rows[0][0], index: 0 });
    if (up && from.index === 1) {
      const row = only.rows[only.rows.length - 1];
      tries.push({ cell: row[0], index: 0 });
    }
  }
  for (const t of tries) if (ok(t)) return move(ed, t, extend);
  return up ? "out-backward" : "out-forward";
}
