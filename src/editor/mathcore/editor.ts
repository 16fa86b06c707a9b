// The formula editor: a tree with a caret and a selection, and every editing
// operation on it. It draws nothing; the surface feeds measurements back
// through the hooks.
import {
  type ArrayAtom, type Atom, type Cell, type MacroAtom, type Point, type ScriptAtom, allCells,
  allPoints, arrayAtom, cellInsideAtom, cellWithin, charAtom, childCells, cmdAtom, comparePoints, delimAtom,
  fracAtom, hasChildren, indexOfAtom, insertAtoms, isSizingName, lineEnvironments, makeCell, removeAtoms,
  samePoint, scriptAtom, spacingClass, sqrtAtom, textCommands,
} from "./atoms";
import { argCount, isRendererCommand } from "./argCounts";
import { delimText, delimiterNames, isRelationAtom, parseAtoms, parseFormula } from "./parse";
import { writeAtoms, writeFormula } from "./write";
import * as lines from "./lines";

/// What an operation did: handled inside, or the caret leaves the formula.
export type OpResult = "handled" | "out-forward" | "out-backward" | "out-select" | "delete-formula";

/// The current selection, as `selection` reports it.
export type Selection =
  | { type: "caret" }
  | { type: "run"; cell: Cell; from: number; to: number }
  | { type: "cells"; owner: Atom; cells: Cell[]; grid?: Cell[][] }
  | { type: "lines"; owner: ArrayAtom; from: Point; to: Point };

/// Measurements and orders supplied by the surface and the node view.
export interface EditorHooks {
  caretY?(p: Point): number | undefined;
  nearestIndex?(cell: Cell, x: number): number | undefined;
  keepColumn?(): number | undefined;
  onCommand?(name: string): boolean;
  takesDigit?(name: string): boolean;
  handlesCommand?(name: string): boolean;
  /// Joins lines the automatic breaker made, at the caret (or all of them
  /// for a selection across them), so that a delete acts on the joined text.
  rejoinLines?(): void;
}

const matrixEnvs = new Set(["matrix", "pmatrix", "bmatrix", "Bmatrix", "vmatrix", "Vmatrix", "smallmatrix"]);
const styleTemplates: Record<string, { arg?: string; cols: number }> = {
  cases: { cols: 2 }, rcases: { cols: 2 }, aligned: { cols: 2 }, gathered: { cols: 1 }, alignedat: { arg: "2", cols: 4 },
  array: { arg: "rcl", cols: 3 },
};
const partners: Record<string, string> = {
  "(": ")", "[": "]", "\\{": "\\}", "\\langle": "\\rangle", "\\lVert": "\\rVert", "\\lvert": "\\rvert", "|": "|", "\\|": "\\|",
  "\\lfloor": "\\rfloor", "\\lceil": "\\rceil", "\\lgroup": "\\rgroup", "\\lmoustache": "\\rmoustache", "/": "\\backslash",
  "\\uparrow": "\\downarrow", "\\Uparrow": "\\Downarrow", "\\updownarrow": "\\updownarrow", "\\Updownarrow": "\\Updownarrow",
  "\\Vert": "\\Vert", "\\vert": "\\vert", "<": ">", ".": ".",
};
const delimChars = new Set("()[]|./<>");
const spaceCycle = [",", ":", ";", "quad", "qquad", "!"];
const bigOperators = new Set("sum prod coprod bigcup bigcap bigsqcup bigvee bigwedge bigodot bigotimes bigoplus biguplus lim limsup liminf max min sup inf det gcd Pr".split(" "));
const modifierKeys = new Set("Shift Control Alt AltGraph Meta CapsLock NumLock ScrollLock Fn FnLock Hyper Super Symbol SymbolLock OS ContextMenu Dead Unidentified Process".split(" "));
const keptCellOne = new Set(["underset", "overset", "stackrel", "root", "textcolor"]);
const shortEnds = new Set([",", ":", ";", "!", ">", "#", "$", "%", "&", "_"]);
const proseEscapes: Record<string, string> = {
  "#": "\\#", $: "\\$", "%": "\\%", "&": "\\&", _: "\\_", "{": "\\{", "}": "\\}", "\\": "\\textbackslash",
  "^": "\\textasciicircum", "~": "\\textasciitilde",
};

function isLineArray(a: Atom | null | undefined): a is ArrayAtom { return !!a && a.kind === "array" && lineEnvironments.has(a.env); }
function isProse(cell: Cell): boolean {
  const o = cell.owner;
  return !!o && o.kind === "macro" && (textCommands.has(o.name) || o.name === "operatorname*");
}
function emptyCellsOf(a: Atom): Cell[] {
  const out: Cell[] = [];
  for (const c of childCells(a)) for (const d of allCells(c)) if (!d.atoms.length) out.push(d);
  return out;
}
function rowOf(a: ArrayAtom, cell: Cell): [number, number] {
  for (let r = 0; r < a.rows.length; r++) {
    const k = a.rows[r].indexOf(cell);
    if (k >= 0) return [r, k];
  }
  return [-1, -1];
}

/// A formula being edited: its tree, caret, selection and typing state.
export class FormulaEditor {
  root: Cell;
  focus: Point;
  anchor: Point;
  display: boolean;
  madeLines = false;
  pendingCommand: string | null = null;
  pending: Cell | null = null;
  argFor: { name: string; text: string; closed: boolean; open: boolean } | null = null;
  waitingLeft: Atom | null = null;
  bracesOwed = 0;
  leftArgument: Cell | null = null;
  argumentClosed = false;
  braced = new Set<Cell>();
  latexGrids = new Set<ArrayAtom>();
  afterEnd = false;
  confirming = false;
  prefix: "alt-m" | null = null;
  verticalX: number | null = null;
  hooks: EditorHooks = {};
  /// Whether the keys follow macOS (word key Alt, line key Meta); set by the surface.
  mac = false;

  /// Parses `text`; the caret starts at the end.
  constructor(text: string, display = true) {
    this.display = display;
    this.root = parseFormula(text);
    this.focus = this.anchor = { cell: this.root, index: this.root.atoms.length };
  }

  // ---- loading and offsets ----

  /// Re-parses `text`, clears the typing state and (when asked) puts the
  /// caret back at the same offset.
  load(text: string, keepCaret = true): void {
    const offset = this.caretOffset();
    this.root = parseFormula(text);
    this.bracesOwed = 0;
    this.leftArgument = null;
    this.argumentClosed = false;
    this.confirming = false;
    this.prefix = null;
    this.pendingCommand = null;
    this.pending = null;
    this.argFor = null;
    this.waitingLeft = null;
    this.braced.clear();
    this.latexGrids.clear();
    this.afterEnd = false;
    if (keepCaret) this.placeAt(offset);
    else this.focus = this.anchor = { cell: this.root, index: this.root.atoms.length };
  }

  /// The caret's offset: the number of caret points before it in document order.
  caretOffset(): number { return this.offsetOf(this.focus); }
  /// The offset of a point (0 for a point not in the tree).
  offsetOf(p: Point): number {
    const pts = allPoints(this.root);
    const i = pts.findIndex((q) => samePoint(q, p));
    return i < 0 ? 0 : i;
  }
  /// The last point whose offset is at most `n`.
  toOffset(n: number): Point {
    const pts = allPoints(this.root);
    return pts[Math.max(0, Math.min(pts.length - 1, Math.floor(n)))];
  }
  /// Puts the caret at offset `n` (clamped to the formula).
  placeAt(n: number): void { this.collapse(this.toOffset(n)); }

  // ---- reading ----

  /// The whole formula as LaTeX.
  get latex(): string { return writeFormula(this.root); }

  /// The two ends of the selection in document order.
  ends(): [Point, Point] {
    return comparePoints(this.anchor, this.focus) <= 0 ? [this.anchor, this.focus] : [this.focus, this.anchor];
  }

  /// The selection: a caret, a run of one cell, cells of one atom, or a run across automatic lines.
  selection(): Selection {
    if (samePoint(this.anchor, this.focus)) return { type: "caret" };
    const [s, e] = this.ends();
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
      if (this.madeLines && owner.kind === "array" && owner.parent === this.root) return { type: "lines", owner, from: s, to: e };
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
    const from = a.child ? a.k : a.k, to = b.child ? b.k + 1 : b.k;
    return { type: "run", cell: common, from, to };
  }

  /// The selection as LaTeX.
  selectedLatex(): string {
    const sel = this.selection();
    switch (sel.type) {
      case "caret": return "";
      case "run": return writeAtoms(sel.cell.atoms.slice(sel.from, sel.to));
      case "cells":
        if (sel.grid) return sel.grid.map((row) => row.map((c) => writeAtoms(c.atoms)).join(" & ")).join(" \\\\ ");
        return sel.cells.map((c) => writeAtoms(c.atoms)).join("");
      case "lines": return this.linesText(sel.owner, sel.from, sel.to);
    }
  }

  private linesText(owner: ArrayAtom, from: Point, to: Point): string {
    const pieces: Atom[][] = [];
    const within = (p: Point, c: Cell) => cellWithin(p.cell, c);
    let on = false;
    for (let r = 0; r < owner.rows.length; r++) {
      const row: Atom[] = [];
      for (const c of owner.rows[r]) {
        let lo = 0, hi = c.atoms.length;
        if (within(from, c)) { on = true; lo = this.raiseTo(from, c, false); }
        if (!on) continue;
        if (within(to, c)) hi = this.raiseTo(to, c, true);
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
      if (last && row[0] && isRelationAtom(last) && writeAtoms([last]) === writeAtoms([row[0]])) prev.pop();
    }
    return pieces.map((p) => writeAtoms(p)).join("");
  }

  // Index in `cell` of the point p (which lies inside it), raised to the atom.
  private raiseTo(p: Point, cell: Cell, after: boolean): number {
    if (p.cell === cell) return p.index;
    let c = p.cell;
    while (c.owner!.parent !== cell) c = c.owner!.parent!;
    return indexOfAtom(c.owner!) + (after ? 1 : 0);
  }

  /// For a caret: the LaTeX of its cell before and after it, or null when both are blank.
  hole(): { prefix: string; suffix: string } | null {
    if (!samePoint(this.anchor, this.focus)) return null;
    const { cell, index } = this.focus;
    const prefix = writeAtoms(cell.atoms.slice(0, index)), suffix = writeAtoms(cell.atoms.slice(index));
    return prefix.trim() || suffix.trim() ? { prefix, suffix } : null;
  }

  private enclosingArrayCell(cell: Cell = this.focus.cell): Cell | null {
    for (let c: Cell | null = cell; c && c.owner; c = c.owner.parent) if (c.owner.kind === "array") return c;
    return null;
  }
  /// The nearest enclosing array that is not a line array.
  enclosingMatrix(): ArrayAtom | null {
    for (let c: Cell | null = this.focus.cell; c && c.owner; c = c.owner.parent) {
      if (c.owner.kind === "array" && !lineEnvironments.has(c.owner.env)) return c.owner;
    }
    return null;
  }
  /// Whether the caret lies in an array cell.
  inArray(): boolean { return this.enclosingArrayCell() !== null; }
  /// The row of the enclosing array holding the caret, or -1.
  caretLine(): number {
    const c = this.enclosingArrayCell();
    return c ? rowOf(c.owner as ArrayAtom, c)[0] : -1;
  }
  /// Whether a command name or a column argument is being typed.
  halfTyped(): boolean { return this.pendingCommand !== null || this.argFor !== null; }
  /// True when the caret cell is the root or a cell of a top-level array.
  atLineLevel(): boolean {
    const c = this.focus.cell;
    return c === this.root || (c.owner?.kind === "array" && c.owner.parent === this.root);
  }
  /// At the start of a line (root or top-level array cell).
  atLineStart(): boolean { return this.atLineLevel() && this.focus.index === 0; }
  /// At the end of a line (root or top-level array cell).
  atLineEnd(): boolean { return this.atLineLevel() && this.focus.index === this.focus.cell.atoms.length; }
  /// Whether Tab (Shift+Tab with `back`) has somewhere to go.
  hasNextCell(back = false): boolean { return typeof this.nextCellTarget(back) === "object"; }
  /// Whether a structure is selected after a delete and waits for a second one.
  awaitingConfirm(): boolean { return this.confirming; }
  /// The command name being typed, or null.
  typing(): string | null { return this.pendingCommand; }

  // ---- caret and selection ----

  /// Puts the caret at `p` with no selection; clears the delete confirmation.
  collapse(p: Point): void {
    this.focus = this.anchor = p;
    this.confirming = false;
    this.tidyScripts();
  }
  /// Moves (or extends) to a point; a result passes through unchanged.
  move(to: Point | OpResult, extend = false): OpResult {
    if (typeof to === "string") return to;
    if (extend) this.extendTo(to);
    else this.collapse(to);
    return "handled";
  }
  /// Moves the focus only, keeping the anchor.
  extendTo(p: Point): void { this.focus = p; this.confirming = false; }
  /// Selects atoms [from, to) of `cell`.
  select(cell: Cell, from: number, to: number): void {
    this.anchor = { cell, index: from };
    this.focus = { cell, index: to };
    this.confirming = false;
  }
  /// Selects the whole caret cell.
  selectCell(): void { const c = this.focus.cell; this.select(c, 0, c.atoms.length); }
  /// Selects every child cell of the caret's owner.
  selectAllCells(): void {
    const owner = this.focus.cell.owner;
    if (!owner) this.selectCell();
    else this.selectAllCellsOf(owner);
  }
  private selectAtom(a: Atom): void {
    const i = indexOfAtom(a);
    this.select(a.parent!, i, i + 1);
  }
  /// Selects the atom holding `cell` (the whole formula at the top).
  selectAbove(cell: Cell): OpResult {
    if (!cell.owner) return "out-select";
    this.selectAtom(cell.owner);
    return "handled";
  }
  /// Control+A: the caret cell, then the owning atom, up to `out-select` at the top.
  selectWider(): OpResult {
    if (this.madeLines && (this.focus.cell !== this.root || !samePoint(this.anchor, this.focus))) {
      this.select(this.root, 0, this.root.atoms.length);
      return "handled";
    }
    const sel = this.selection();
    if (sel.type === "caret") {
      const c = this.focus.cell;
      if (c.atoms.length && c !== this.root) { this.selectCell(); return "handled"; }
      if (c === this.root) {
        if (!c.atoms.length) return "out-select";
        this.selectCell();
        return "handled";
      }
      if (c.owner?.kind === "array") { this.selectAllCells(); return "handled"; }
      return this.selectAbove(c);
    }
    if (sel.type === "run") {
      if (sel.from > 0 || sel.to < sel.cell.atoms.length) { this.select(sel.cell, 0, sel.cell.atoms.length); return "handled"; }
      if (sel.cell.owner?.kind === "array") {
        const kids = childCells(sel.cell.owner);
        const whole = samePoint(this.ends()[0], { cell: kids[0], index: 0 });
        if (!whole && kids.length > 1) { this.selectAllCellsOf(sel.cell.owner); return "handled"; }
      }
      return this.selectAbove(sel.cell);
    }
    if (sel.type === "cells" || sel.type === "lines") {
      this.selectAtom(sel.owner);
      return "handled";
    }
    return "out-select";
  }
  private selectAllCellsOf(owner: Atom): void {
    const kids = childCells(owner);
    const last = kids[kids.length - 1];
    this.anchor = { cell: kids[0], index: 0 };
    this.focus = { cell: last, index: last.atoms.length };
  }
  /// Selects the atom before the caret, else the one after.
  selectTouching(): boolean {
    const { cell, index } = this.focus;
    if (index > 0) this.select(cell, index - 1, index);
    else if (index < cell.atoms.length) this.select(cell, index, index + 1);
    else return false;
    return true;
  }
  /// A point in a root that holds one array goes into its first or last cell.
  snap(p: Point): Point {
    const only = this.root.atoms.length === 1 ? this.root.atoms[0] : null;
    if (p.cell === this.root && only?.kind === "array") {
      const kids = childCells(only);
      if (p.index === 0) return { cell: kids[0], index: 0 };
      const last = kids[kids.length - 1];
      return { cell: last, index: last.atoms.length };
    }
    return p;
  }
  /// Caret to the start of the formula (into a lone array's first cell).
  toStart(): void { this.collapse(this.snap({ cell: this.root, index: 0 })); }
  /// Caret to the end of the formula (into a lone array's last cell).
  toEnd(): void { this.collapse(this.snap({ cell: this.root, index: this.root.atoms.length })); }
  /// Moves to the first empty cell (breadth first, the root excepted).
  toFirstSlot(): boolean {
    const queue: Cell[] = [this.root];
    while (queue.length) {
      const c = queue.shift()!;
      if (c !== this.root && !c.atoms.length) { this.collapse({ cell: c, index: 0 }); return true; }
      for (const a of c.atoms) queue.push(...childCells(a));
    }
    return false;
  }

  /// One step forwards from `p`: into a structure, past an atom, or out of the cell.
  forward(p: Point, extend = false): Point | OpResult {
    const { cell, index } = p;
    if (index < cell.atoms.length) {
      const a = cell.atoms[index];
      if (hasChildren(a) && !(extend && !cellInsideAtom(this.anchor.cell, a))) return { cell: childCells(a)[0], index: 0 };
      return { cell, index: index + 1 };
    }
    return this.leave(cell, 1);
  }
  /// One step backwards from `p` (into a script by its nucleus).
  backward(p: Point, extend = false): Point | OpResult {
    const { cell, index } = p;
    if (index > 0) {
      const a = cell.atoms[index - 1];
      if (hasChildren(a) && !(extend && !cellInsideAtom(this.anchor.cell, a))) {
        const kids = childCells(a);
        const c = a.kind === "script" ? a.nuc : kids[kids.length - 1];
        return { cell: c, index: c.atoms.length };
      }
      return { cell, index: index - 1 };
    }
    return this.leave(cell, -1);
  }
  /// Steps out of `cell` in direction `dir` (1 forwards, -1 backwards).
  leave(cell: Cell, dir: number): Point | OpResult {
    const owner = cell.owner;
    if (!owner || !owner.parent) return dir > 0 ? "out-forward" : "out-backward";
    const kids = childCells(owner);
    const k = kids.indexOf(cell) + dir;
    if (owner.kind !== "frac" && owner.kind !== "script" && k >= 0 && k < kids.length) {
      return { cell: kids[k], index: dir > 0 ? 0 : kids[k].atoms.length };
    }
    const parent = owner.parent;
    if (parent === this.root && parent.atoms.length === 1 && isLineArray(owner)) return dir > 0 ? "out-forward" : "out-backward";
    const i = indexOfAtom(owner);
    return { cell: parent, index: dir > 0 ? i + 1 : i };
  }
  /// A word step: a run of one spacing class, then a following bin/rel/punct run.
  word(p: Point, dir: number): Point | OpResult {
    const { cell } = p;
    let i = p.index;
    const at = (j: number) => cell.atoms[dir > 0 ? j : j - 1];
    if (!at(i)) return this.leave(cell, dir);
    const skip = () => {
      const cls = spacingClass(at(i)!);
      while (at(i) && spacingClass(at(i)!) === cls) i += dir;
    };
    skip();
    const next = at(i);
    if (next && ["bin", "rel", "punct"].includes(spacingClass(next))) skip();
    return { cell, index: i };
  }
  /// Space's and Escape's way out: after the owning atom.
  leaveScope(countBrace = false): OpResult {
    const cell = this.focus.cell;
    const owner = cell.owner;
    if (!owner || !owner.parent || (isLineArray(owner) && owner.env === "aligned" && owner.parent === this.root)) return "out-forward";
    if (countBrace) { this.bracesOwed++; this.leftArgument = cell; }
    this.collapse({ cell: owner.parent, index: indexOfAtom(owner) + 1 });
    return "handled";
  }
  private nextCellTarget(back: boolean): Point | null {
    const cell = this.focus.cell;
    const owner = cell.owner;
    if (!owner) return this.slotBeside(cell, this.focus.index, back);
    const kids = childCells(owner);
    const k = kids.indexOf(cell) + (back ? -1 : 1);
    if (k >= 0 && k < kids.length) return { cell: kids[k], index: back ? kids[k].atoms.length : 0 };
    if (owner.kind === "array") return null;
    const i = indexOfAtom(owner);
    return { cell: owner.parent!, index: back ? i : i + 1 };
  }
  /// Tab: the neighbouring child cell of the caret's owner, or next to the owner.
  nextCell(back = false): boolean {
    const t = this.nextCellTarget(back);
    if (!t) return false;
    this.collapse(t);
    return true;
  }
  /// The first child cell of the next atom (from `index`) that has one.
  slotBeside(cell: Cell, index: number, back: boolean): Point | null {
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

  // ---- line start and end, vertical moves ----

  private lineEdge(dir: number, extend: boolean): OpResult {
    let { cell, index } = this.focus;
    const end = dir > 0 ? cell.atoms.length : 0;
    if (index !== end && cell.owner?.kind !== "array") return this.move({ cell, index: end }, extend);
    for (;;) {
      const owner = cell.owner;
      if (!owner) return index === end ? (dir > 0 ? "out-forward" : "out-backward") : this.move({ cell, index: end }, extend);
      if (owner.kind === "array") {
        const [r, k] = rowOf(owner, cell);
        const row = owner.rows[r];
        if (dir < 0 && (k > 0 || index > 0)) return this.move({ cell: row[0], index: 0 }, extend);
        if (dir > 0) {
          let last = row.length - 1;
          while (last > 0 && !row[last].atoms.length) last--;
          const target = { cell: row[last], index: row[last].atoms.length };
          if (!samePoint(target, { cell, index })) return this.move(target, extend);
        }
        const rr = dir < 0 ? 0 : owner.rows.length - 1;
        if (rr !== r) {
          const c = dir < 0 ? owner.rows[rr][0] : owner.rows[rr][owner.rows[rr].length - 1];
          return this.move({ cell: c, index: dir < 0 ? 0 : c.atoms.length }, extend);
        }
      }
      const parent = owner.parent!;
      if (parent === this.root && parent.atoms.length === 1 && owner.kind === "array") return dir > 0 ? "out-forward" : "out-backward";
      const i = indexOfAtom(owner);
      cell = parent;
      index = dir > 0 ? i + 1 : i;
      const e = dir > 0 ? cell.atoms.length : 0;
      if (index !== e && cell.owner?.kind !== "array") return this.move({ cell, index: e }, extend);
      if (!cell.owner) return this.move({ cell, index }, extend);
    }
  }

  private y(p: Point): number | undefined { return this.hooks.caretY?.(p); }
  private vertical(up: boolean, extend: boolean): OpResult {
    if (this.verticalX === null) this.verticalX = this.hooks.keepColumn?.() ?? null;
    const from = this.focus;
    const y0 = this.y(from);
    const ok = (p: Point) => {
      if (y0 === undefined) return true;
      const y1 = this.y(p);
      return y1 === undefined || (up ? y1 < y0 : y1 > y0);
    };
    const nearest = (cell: Cell, fallback: number) => {
      const x = this.verticalX;
      const n = x === null ? undefined : this.hooks.nearestIndex?.(cell, x);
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
    const only = this.root.atoms.length === 1 ? this.root.atoms[0] : null;
    if (only?.kind === "array" && from.cell === this.root) {
      if (!up && from.index === 0) tries.push({ cell: only.rows[0][0], index: 0 });
      if (up && from.index === 1) {
        const row = only.rows[only.rows.length - 1];
        tries.push({ cell: row[0], index: 0 });
      }
    }
    for (const t of tries) if (ok(t)) return this.move(t, extend);
    return up ? "out-backward" : "out-forward";
  }

  // ---- keys ----

  /// Runs one key (`Control+Shift+ArrowLeft`, `a`, ` `) and tidies scripts.
  press(keys: string): OpResult {
    const r = this.pressKey(keys);
    this.tidyScripts();
    return r;
  }

  private pressKey(keys: string): OpResult {
    const parts = keys === "+" ? ["+"] : keys.split("+").filter((p, i, all) => p !== "" || i === all.length - 1);
    let key = parts[parts.length - 1];
    if (key === "" ) key = "+";
    const mods = new Set(parts.slice(0, -1));
    const shift = mods.has("Shift"), ctrl = mods.has("Control"), alt = mods.has("Alt"), meta = mods.has("Meta");
    // The word key is Control (Alt on macOS); the line key is Meta alone on macOS.
    const wordKey = this.mac ? alt && !ctrl && !meta : ctrl;
    const lineKey = this.mac && meta && !ctrl && !alt;
    if (key !== "ArrowUp" && key !== "ArrowDown") this.verticalX = null;
    if (this.prefix === "alt-m") {
      this.prefix = null;
      const k = key.toLowerCase();
      if (k === "f") this.wrap("frac");
      else if (k === "s") this.wrap("sqrt");
      else if (k === "e") this.insert("^");
      else if (k === "x") this.insert("_");
      return "handled";
    }
    if (alt && !ctrl && !meta && key.toLowerCase() === "m") { this.prefix = "alt-m"; return "handled"; }
    if (this.pendingCommand !== null) {
      if (key === "Backspace") {
        if (this.pendingCommand.length) this.pendingCommand = this.pendingCommand.slice(0, -1);
        else this.abandonCommand();
        return "handled";
      }
      if (!modifierKeys.has(key) && !(key.length === 1 && /[A-Za-z]/.test(key) && !ctrl && !meta)) {
        if (key.length === 1 && !ctrl && !meta && key !== " ") { this.insert(key); return "handled"; }
        this.finishCommand(null);
        if (key === "Enter" || key === "Tab" || key === " ") return "handled";
      } else if (key.length === 1 && !ctrl && !meta) { this.insert(key); return "handled"; }
    }
    if (key === " " && !ctrl && !shift) return this.space();
    if (ctrl && key.toLowerCase() === "a") return this.selectWider();
    if (key === "ArrowLeft" || key === "ArrowRight") {
      const dir = key === "ArrowRight" ? 1 : -1;
      if (lineKey) return this.lineEdge(dir, shift);
      if (!shift && !samePoint(this.anchor, this.focus)) {
        const [s, e] = this.ends();
        this.collapse(dir > 0 ? e : s);
        return "handled";
      }
      if (!shift) return this.move(wordKey ? this.word(this.focus, dir) : dir > 0 ? this.forward(this.focus) : this.backward(this.focus));
      const before = this.selectedLatex();
      for (let n = 0; n < 400; n++) {
        const r = this.move(dir > 0 ? this.forward(this.focus, true) : this.backward(this.focus, true), true);
        if (r !== "handled") return r;
        if (this.selectedLatex() !== before) break;
      }
      return "handled";
    }
    if (key === "ArrowUp" || key === "ArrowDown") return this.vertical(key === "ArrowUp", shift);
    if (key === "Escape") {
      if (!samePoint(this.anchor, this.focus)) { this.anchor = this.focus; return "handled"; }
      return this.leaveScope();
    }
    if (key === "Home" || key === "End") return this.lineEdge(key === "End" ? 1 : -1, shift);
    if (key === "Tab") { this.nextCell(shift); return "handled"; }
    if (key === "Backspace" || key === "Delete") return this.delete(key === "Delete" ? 1 : -1);
    if (key === "Enter") {
      const arr = this.enclosingArrayCell()?.owner as ArrayAtom | undefined;
      if (ctrl || meta || (this.display && arr && (lineEnvironments.has(arr.env) || ["cases", "dcases", "rcases"].includes(arr.env)))) {
        this.addRow(true);
      }
      return "handled";
    }
    if ([...key].length === 1 && !ctrl && !meta) { this.insert(key); return "handled"; }
    return "handled";
  }

  /// Types a text one character at a time (blanks only in prose or to end a command).
  type(text: string): void {
    for (const ch of text) {
      if (ch === " " && this.pendingCommand === null && !isProse(this.focus.cell)) continue;
      this.insert(ch);
    }
  }

  private afterTyped(): void { this.leftArgument = null; this.argumentClosed = false; this.afterEnd = false; }

  /// Types one character.
  insert(ch: string): void {
    this.confirming = false;
    if (this.argFor) {
      const af = this.argFor;
      if (!af.open && ch === "{") { af.open = true; return; }
      if (ch === "}" || af.closed) { this.buildEnvironment(af.name, af.text); this.argFor = null; return; }
      af.text += ch;
      return;
    }
    const pc = this.pendingCommand;
    if (pc !== null && /^(begin|end)(\{|$)/.test(pc)) {
      const isBegin = pc.startsWith("begin");
      if (pc === "begin" || pc === "end") {
        if (ch === "{") { this.pendingCommand += "{"; return; }
      } else {
        if (/[A-Za-z*]/.test(ch)) { this.pendingCommand += ch; return; }
        const name = pc.slice(pc.indexOf("{") + 1);
        this.pendingCommand = null;
        if (ch === "}") { if (isBegin) this.beginEnvironment(name); else this.endEnvironment(name); }
        else this.restoreKept();
        return;
      }
    }
    if (pc === null) {
      const cell = this.focus.cell;
      const sel = !samePoint(this.anchor, this.focus);
      if (ch === "{" && !sel && this.leftArgument && this.nextArgument()) return;
      if (ch === "{" && !sel && !cell.atoms.length && cell.owner && cell.owner.kind !== "array") { this.openGroup(); return; }
      if (ch === "}" && !sel && this.braced.has(cell) && this.focus.index === cell.atoms.length) { this.closeGroup(); return; }
      if (ch === "}" && this.bracesOwed > 0) { this.bracesOwed--; this.argumentClosed = true; return; }
      if (ch === "&" && this.enclosingArrayCell() && cell.owner?.kind === "array") { this.cellStep(); return; }
    }
    if (ch === "\\" && pc === "") {
      const arr = this.focus.cell.owner;
      this.pendingCommand = null;
      if (arr?.kind === "array" && this.latexGrids.has(arr)) { this.restoreKept(); this.rowStep(); return; }
      this.finishCommandName("setminus", null);
      return;
    }
    if (pc !== null) {
      if (/[A-Za-z]/.test(ch) || (/[0-9]/.test(ch) && pc && this.hooks.takesDigit?.(pc))) { this.pendingCommand += ch; return; }
      this.finishCommand(ch);
      return;
    }
    if (ch === "\\") {
      this.pending = this.takeSelection();
      this.pendingCommand = "";
      return;
    }
    if (ch === "^" || ch === "_") {
      this.pending = this.takeSelection();
      this.script(ch === "^" ? "sup" : "sub");
      return;
    }
    if (delimChars.has(ch) && this.waitingLeft && this.takeIntoSized(ch)) return;
    if (isProse(this.focus.cell)) {
      this.eraseSelection(false);
      this.putAtoms([charAtom(proseEscapes[ch] ?? ch)]);
      this.afterTyped();
      return;
    }
    this.eraseSelection(false);
    this.putAtoms([charAtom(ch)]);
    if (ch === ")" || ch === "]" || ch === "|") this.pairAtCaret();
    this.afterTyped();
  }

  // A typed closer pairs with the nearest unmatched opener before it in the caret cell.
  private pairAtCaret(): void {
    const { cell, index } = this.focus;
    const close = delimText(cell.atoms[index - 1])!;
    const open = Object.keys(partners).find((o) => partners[o] === close && o !== close && ["(", "["].includes(o)) ?? close;
    let depth = 0;
    for (let j = index - 2; j >= 0; j--) {
      const t = delimText(cell.atoms[j]);
      if (t === close && open !== close) depth++;
      else if (t === open) {
        if (depth > 0) { depth--; continue; }
        const inner = removeAtoms(cell, j + 1, index - 1);
        removeAtoms(cell, j, j + 2);
        const d = delimAtom(open, close, false, inner);
        insertAtoms(cell, j, [d]);
        this.collapse({ cell, index: j + 1 });
        return;
      }
    }
  }

  private putAtoms(atoms: Atom[]): void {
    const { cell, index } = this.focus;
    insertAtoms(cell, index, atoms);
    this.collapse({ cell, index: index + atoms.length });
  }

  // Removes the selection and returns its atoms in a detached cell, or null.
  private takeSelection(): Cell | null {
    if (samePoint(this.anchor, this.focus)) return null;
    const kept = this.eraseSelection(true);
    return kept && kept.atoms.length ? kept : null;
  }

  /// Adds letters to the command name being typed.
  extendCommand(text: string): void { if (this.pendingCommand !== null) this.pendingCommand += text; }

  /// Gives up the command being typed and puts a kept selection back.
  abandonCommand(): void {
    this.pendingCommand = null;
    this.restoreKept();
  }

  /// Puts a kept selection back at the caret, selected.
  restoreKept(): void {
    const kept = this.pending;
    this.pending = null;
    if (!kept || !kept.atoms.length) return;
    const { cell, index } = this.focus;
    const atoms = removeAtoms(kept, 0, kept.atoms.length);
    insertAtoms(cell, index, atoms);
    this.select(cell, index, index + atoms.length);
  }

  /// Ends the command being typed with `terminator` (null: a key that is no character).
  finishCommand(terminator: string | null): void {
    const n = this.pendingCommand;
    if (n === null) return;
    this.pendingCommand = null;
    this.finishCommandName(n, terminator);
  }

  private finishCommandName(n: string, t: string | null): void {
    const typeRest = () => {
      this.restoreKept();
      if (t !== null && !/\s/.test(t)) this.insert(t);
    };
    if (n === "") {
      if (t === "{" || t === "}" || t === "|") {
        const d = "\\" + t;
        if (!(this.waitingLeft && this.takeIntoSized(d))) this.insertLatex(d, false);
        this.restoreKept();
        return;
      }
      if (t !== null && shortEnds.has(t)) {
        this.insertLatex("\\" + t, false);
        this.afterEnd = true;
        this.restoreKept();
        return;
      }
      typeRest();
      return;
    }
    if (isSizingName(n)) {
      if (t !== null && delimChars.has(t)) { this.eraseSelection(false); this.putAtoms([cmdAtom(n + t)]); this.restoreKept(); return; }
      const a = cmdAtom(n);
      this.eraseSelection(false);
      this.putAtoms([a]);
      this.waitingLeft = a;
      typeRest();
      return;
    }
    if (delimiterNames.has(n) && this.waitingLeft && this.takeIntoSized("\\" + n)) { typeRest(); return; }
    if (n === "left") {
      const known = t !== null && t !== "\\" && partners[t] !== undefined;
      const left = known ? t! : "(";
      const d = delimAtom(left, partners[left], true);
      const kept = this.pending;
      this.pending = null;
      if (kept) insertAtoms(d.body, 0, removeAtoms(kept, 0, kept.atoms.length));
      this.eraseSelection(false);
      this.putAtoms([d]);
      this.collapse({ cell: d.body, index: d.body.atoms.length });
      if (t === "\\") { this.waitingLeft = d; this.insert("\\"); return; }
      if (!known && t !== null && !/\s/.test(t)) this.insert(t);
      return;
    }
    if (n === "right") { this.restoreKept(); return; }
    if (this.hooks.onCommand?.(n)) { this.restoreKept(); return; }
    const tex = this.templateFor(n);
    const atoms = parseAtoms(tex);
    const first = atoms[0];
    this.eraseSelection(false);
    if (!first) { typeRest(); return; }
    const { cell, index } = this.focus;
    insertAtoms(cell, index, [first]);
    this.collapse({ cell, index: index + 1 });
    if (first.kind === "array") this.latexGrids.add(first);
    this.fillFromKept(first, n);
    const empty = emptyCellsOf(first)[0];
    if (empty) this.collapse({ cell: empty, index: 0 });
    typeRest();
  }

  // The LaTeX a typed command name stands for.
  private templateFor(n: string): string {
    if (n === "cases") return "\\begin{cases} & \\\\ & \\end{cases}";
    if (!isRendererCommand(n)) {
      if (matrixEnvs.has(n)) return `\\begin{${n}}\\end{${n}}`;
      const style = styleTemplates[n] ?? (n.startsWith("d") ? styleTemplates[n.slice(1)] : undefined);
      if (style) return `\\begin{${n}}${style.arg ? `{${style.arg}}` : ""}${Array(style.cols).fill("").join(" & ")}\\end{${n}}`;
    }
    if (n === "root") return "\\sqrt[]{}";
    const name = n === "underbar" ? "underline" : n;
    if (name === "frac" || name === "dfrac" || name === "tfrac") return "\\frac{}{}";
    if (name === "sqrt") return "\\sqrt{}";
    return "\\" + name + "{}".repeat(argCount(name));
  }

  /// Puts a kept selection into the right empty cell of `atom`.
  fillFromKept(atom: Atom, command = ""): boolean {
    const kept = this.pending;
    if (!kept || !kept.atoms.length) return false;
    const empties = emptyCellsOf(atom);
    let target: Cell | undefined;
    if (keptCellOne.has(command)) {
      const kids = childCells(atom);
      target = kids[1] && !kids[1].atoms.length ? kids[1] : empties[0];
    } else target = empties[0];
    this.pending = null;
    const atoms = removeAtoms(kept, 0, kept.atoms.length);
    if (!target) {
      const i = indexOfAtom(atom);
      insertAtoms(atom.parent!, i + 1, atoms);
      this.collapse({ cell: atom.parent!, index: i + 1 + atoms.length });
      return true;
    }
    insertAtoms(target, 0, atoms);
    const next = emptyCellsOf(atom)[0];
    this.collapse(next ? { cell: next, index: 0 } : { cell: atom.parent!, index: indexOfAtom(atom) + 1 });
    return true;
  }

  /// Gives a waiting `\left` or sizing command its delimiter.
  takeIntoSized(d: string): boolean {
    const w = this.waitingLeft;
    this.waitingLeft = null;
    if (!w) return false;
    if (w.kind === "cmd") {
      const i = indexOfAtom(w);
      if (i < 0) return false;
      w.name += d;
      this.collapse({ cell: w.parent!, index: i + 1 });
      return true;
    }
    if (w.kind === "delim") {
      w.left = d;
      w.right = partners[d] ?? d;
      this.collapse({ cell: w.body, index: w.body.atoms.length });
      return true;
    }
    return false;
  }

  /// The space key.
  space(): OpResult {
    if (this.argFor) { const af = this.argFor; this.argFor = null; this.buildEnvironment(af.name, af.text); return "handled"; }
    if (this.pendingCommand !== null) { this.finishCommand(" "); return "handled"; }
    if (this.afterEnd) { this.afterEnd = false; return "handled"; }
    const arr = this.focus.cell.owner;
    if (arr?.kind === "array" && this.latexGrids.has(arr)) return "handled";
    if (!samePoint(this.anchor, this.focus)) { this.collapse(this.focus); return "handled"; }
    const { cell, index } = this.focus;
    if (isProse(cell)) {
      const isBlank = (a?: Atom) => a?.kind === "char" && a.text === " ";
      if (!isBlank(cell.atoms[index - 1]) && !isBlank(cell.atoms[index])) {
        this.putAtoms([charAtom(" ")]);
        return "handled";
      }
    }
    const prev = cell.atoms[index - 1];
    if (prev?.kind === "cmd") {
      const k = spaceCycle.indexOf(prev.name);
      if (k >= 0) { prev.name = spaceCycle[(k + 1) % spaceCycle.length]; return "handled"; }
    }
    return this.leaveScope(true);
  }

  /// Moves into the next empty argument of the atom that space left.
  nextArgument(): boolean {
    const left = this.leftArgument;
    this.leftArgument = null;
    if (!left || !left.owner) return false;
    const owner = left.owner;
    const { cell, index } = this.focus;
    if (cell !== owner.parent || cell.atoms[index - 1] !== owner) return false;
    const kids = childCells(owner);
    for (let k = kids.indexOf(left) + 1; k < kids.length; k++) {
      if (!kids[k].atoms.length) {
        if (this.bracesOwed > 0 && !this.argumentClosed) this.bracesOwed--;
        this.argumentClosed = false;
        this.collapse({ cell: kids[k], index: 0 });
        this.braced.add(kids[k]);
        return true;
      }
    }
    return false;
  }
  /// A typed `{` in an empty cell: the user will close it with `}`.
  openGroup(): void { this.braced.add(this.focus.cell); }
  /// A typed `}` at the end of a cell the user opened.
  closeGroup(): void {
    const cell = this.focus.cell;
    this.braced.delete(cell);
    const owner = cell.owner!;
    const kids = childCells(owner);
    const k = kids.indexOf(cell);
    if (owner.kind !== "script" && k + 1 < kids.length) { this.collapse({ cell: kids[k + 1], index: 0 }); return; }
    this.collapse({ cell: owner.parent!, index: indexOfAtom(owner) + 1 });
  }
  /// `&` in an array cell: the next cell of the row, or a new column.
  cellStep(): void {
    const cell = this.focus.cell;
    const a = cell.owner as ArrayAtom;
    const [r, k] = rowOf(a, cell);
    this.latexGrids.add(a);
    if (k + 1 >= a.rows[r].length) {
      for (const row of a.rows) row.push(makeCell("cell", a));
      this.fixColumnArg(a);
    }
    this.collapse({ cell: a.rows[r][k + 1], index: 0 });
  }
  /// `\\` in a typed grid: the first cell of the next row (added at the end).
  rowStep(): void {
    const cell = this.focus.cell;
    const a = cell.owner as ArrayAtom;
    const [r] = rowOf(a, cell);
    if (r + 1 >= a.rows.length) a.rows.push(a.rows[0].map(() => makeCell("cell", a)));
    this.collapse({ cell: a.rows[r + 1][0], index: 0 });
  }

  private fixColumnArg(a: ArrayAtom): void {
    const cols = a.rows[0]?.length ?? 1;
    if (a.env === "alignedat" || a.env === "alignat") a.arg = String(Math.max(1, Math.ceil(cols / 2)));
    else if ((a.env === "array" || a.env === "subarray") && a.arg !== undefined) {
      const letters = [...a.arg.matchAll(/[A-Za-z](\{[^}]*\})?/g)].length;
      let arg = a.arg;
      if (letters > cols) {
        for (let n = letters; n > cols; n--) arg = arg.replace(/[A-Za-z](\{[^}]*\})?(?!.*[A-Za-z])/, "");
      } else arg += "c".repeat(cols - letters);
      a.arg = arg;
    }
  }

  // ---- scripts and structure ----

  /// Opens (or enters) a superscript or subscript at the caret.
  script(which: "sup" | "sub", point: Point = this.focus): void {
    const kept = this.pending;
    this.pending = null;
    const { cell, index } = point;
    let s: ScriptAtom;
    if (kept && kept.atoms.length) {
      s = scriptAtom(removeAtoms(kept, 0, kept.atoms.length), null, null);
      insertAtoms(cell, index, [s]);
    } else if (cell.owner?.kind === "script" && cell === cell.owner.nuc) {
      s = cell.owner;
    } else if (cell.atoms[index - 1]?.kind === "script" && !(cell.atoms[index - 1] as ScriptAtom)[which]) {
      s = cell.atoms[index - 1] as ScriptAtom;
    } else {
      const nuc = index > 0 ? removeAtoms(cell, index - 1, index) : [];
      s = scriptAtom(nuc, null, null);
      insertAtoms(cell, index - nuc.length, [s]);
    }
    if (!s[which]) s[which] = makeCell(which, s);
    this.collapse({ cell: s[which]!, index: 0 });
  }

  /// Wraps the selection (or nothing) in a fraction or a root.
  wrap(kind: "frac" | "sqrt"): void {
    const kept = this.takeSelection();
    const atoms = kept ? removeAtoms(kept, 0, kept.atoms.length) : [];
    const a = kind === "frac" ? fracAtom(atoms) : sqrtAtom(atoms);
    this.putAtoms([a]);
    if (a.kind === "frac") this.collapse({ cell: atoms.length ? a.den : a.num, index: 0 });
    else this.collapse({ cell: a.body, index: a.body.atoms.length });
  }

  /// Puts the selection into `\text{}` (`\ensuremath{}` inside prose).
  insertScope(): void {
    const inProse = isProse(this.focus.cell);
    const kept = this.takeSelection();
    const m = parseAtoms(inProse ? "\\ensuremath{}" : "\\text{}")[0] as MacroAtom;
    const atoms = kept ? removeAtoms(kept, 0, kept.atoms.length) : [];
    insertAtoms(m.args[0], 0, atoms);
    this.putAtoms([m]);
    // Tidying may have dissolved the one structure (a script with empty parts).
    const inner = atoms.length === 1 && atoms[0].parent ? emptyCellsOf(atoms[0])[0] : undefined;
    this.collapse(inner ? { cell: inner, index: 0 } : { cell: m.args[0], index: m.args[0].atoms.length });
  }

  /// Removes the selection; with `keep` its atoms are returned in a detached cell.
  eraseSelection(keep = false): Cell | null {
    const sel = this.selection();
    if (sel.type === "caret") return null;
    const kept = makeCell("body");
    if (sel.type === "run") {
      const atoms = removeAtoms(sel.cell, sel.from, sel.to);
      if (keep) insertAtoms(kept, 0, atoms);
      this.collapse({ cell: sel.cell, index: sel.from });
    } else if (sel.type === "cells") {
      for (const c of sel.cells) {
        const atoms = removeAtoms(c, 0, c.atoms.length);
        if (keep) insertAtoms(kept, kept.atoms.length, atoms);
      }
      this.collapse({ cell: sel.cells[0], index: 0 });
    } else {
      this.joinMadeLines();
      return this.eraseSelection(keep);
    }
    return keep ? kept : null;
  }

  /// Joins lines the automatic breaker made, so that an edit acts on one
  /// line: through the surface's joiner when it has one, else as a chain or
  /// as statements.
  joinMadeLines(): void {
    const { cell, index } = this.focus;
    const after = cell.atoms[index], before = cell.atoms[index - 1];
    if (this.hooks.rejoinLines) this.hooks.rejoinLines();
    else if (!lines.unbreakChain(this)) lines.joinLines(this, true);
    this.madeLines = false;
    // The caret stays beside the atom it was beside.
    if (after?.parent) this.collapse({ cell: after.parent, index: indexOfAtom(after) });
    else if (before?.parent) this.collapse({ cell: before.parent, index: indexOfAtom(before) + 1 });
  }

  /// Backspace (-1) or Delete (1).
  delete(direction: number): OpResult {
    if (this.confirming && !samePoint(this.anchor, this.focus)) {
      this.confirming = false;
      this.eraseSelection(false);
      return "handled";
    }
    if (!samePoint(this.anchor, this.focus)) { this.eraseSelection(false); return "handled"; }
    const { cell, index } = this.focus;
    const back = direction < 0;
    const j = back ? index - 1 : index;
    const a = cell.atoms[j];
    if (!a) return this.dissolve(direction);
    if (back) {
      const next = cell.atoms[index];
      const o = delimText(a), c = delimText(next);
      if (o !== null && c !== null && partners[o] === c && o !== ".") {
        removeAtoms(cell, index - 1, index + 1);
        this.collapse({ cell, index: index - 1 });
        return "handled";
      }
    }
    if (a.kind === "delim" && !a.sized) {
      const body = removeAtoms(a.body, 0, a.body.atoms.length);
      removeAtoms(cell, j, j + 1);
      const parts = [...parseAtoms(a.left), ...body, ...parseAtoms(a.right)];
      insertAtoms(cell, j, parts);
      this.collapse({ cell, index: back ? j + parts.length : j });
      return this.delete(direction);
    }
    if (hasChildren(a)) {
      this.select(cell, j, j + 1);
      this.confirming = true;
      return "handled";
    }
    removeAtoms(cell, j, j + 1);
    this.collapse({ cell, index: j });
    return "handled";
  }

  /// Delete at the edge of a cell.
  dissolve(direction: number): OpResult {
    const cell = this.focus.cell;
    const owner = cell.owner;
    if (!owner || !owner.parent) {
      if (!this.root.atoms.length) return "delete-formula";
      return direction < 0 ? "out-backward" : "out-forward";
    }
    if (owner.kind === "array") {
      const r = this.gridEdge(owner, cell, direction);
      if (r !== null) return r;
    }
    const kids = childCells(owner);
    if (kids.filter((c) => c.atoms.length).length > 1) {
      this.selectAtom(owner);
      this.confirming = true;
      return "handled";
    }
    const parent = owner.parent;
    const i = indexOfAtom(owner);
    const before: Atom[] = [];
    let at = i;
    for (const c of kids) {
      const atoms = removeAtoms(c, 0, c.atoms.length);
      if (c === cell) at = i + before.length + this.focus.index;
      before.push(...atoms);
    }
    removeAtoms(parent, i, i + 1);
    insertAtoms(parent, i, before);
    this.collapse({ cell: parent, index: at });
    return "handled";
  }

  private gridEdge(a: ArrayAtom, cell: Cell, direction: number): OpResult | null {
    const [r, k] = rowOf(a, cell);
    const row = a.rows[r];
    if (direction < 0) {
      if (!lineEnvironments.has(a.env)) return null;
      let target: Cell | null = null;
      if (k > 0 && !(k === 1 && !row[0].atoms.length)) target = row[k - 1];
      else if (r > 0) target = a.rows[r - 1][a.rows[r - 1].length - 1];
      if (!target) return "out-backward";
      this.collapse({ cell: target, index: target.atoms.length });
      return "handled";
    }
    if (row.every((c) => !c.atoms.length) && r < a.rows.length - 1) {
      a.rows.splice(r, 1);
      this.collapse({ cell: a.rows[r][0], index: 0 });
      return "handled";
    }
    if (k + 1 < row.length) {
      const next = row[k + 1];
      insertAtoms(cell, cell.atoms.length, removeAtoms(next, 0, next.atoms.length));
      row.splice(k + 1, 1);
      row.push(next);
      return "handled";
    }
    if (r + 1 < a.rows.length) {
      for (const c of a.rows[r + 1]) insertAtoms(cell, cell.atoms.length, removeAtoms(c, 0, c.atoms.length));
      a.rows.splice(r + 1, 1);
      if (a.hlines) a.hlines = a.hlines.filter((h) => h !== r + 1).map((h) => (h > r + 1 ? h - 1 : h));
    }
    return "handled";
  }

  /// Replaces the nearest enclosing macro `name` (or one beside the caret) by argument `argIndex`.
  dissolveNamed(name: string, argIndex: number): boolean {
    let target: MacroAtom | null = null;
    for (let c: Cell | null = this.focus.cell; c && c.owner; c = c.owner.parent) {
      if (c.owner.kind === "macro" && c.owner.name === name) { target = c.owner; break; }
    }
    if (!target) {
      const { cell, index } = this.focus;
      for (const a of [cell.atoms[index - 1], cell.atoms[index]]) if (a?.kind === "macro" && a.name === name) { target = a; break; }
    }
    const arg = target?.args[argIndex];
    if (!target || !arg) return false;
    const parent = target.parent!;
    const i = indexOfAtom(target);
    const atoms = removeAtoms(arg, 0, arg.atoms.length);
    removeAtoms(parent, i, i + 1);
    insertAtoms(parent, i, atoms);
    this.collapse({ cell: parent, index: i + atoms.length });
    return true;
  }

  /// Renames (string) or removes (null) every command through `f`.
  renameCommands(f: (name: string) => string | null | undefined): void {
    const visit = (cell: Cell) => {
      for (let i = 0; i < cell.atoms.length; i++) {
        const a = cell.atoms[i];
        if (a.kind === "cmd") {
          const to = f(a.name);
          if (to === null) {
            removeAtoms(cell, i, i + 1);
            if (this.focus.cell === cell && this.focus.index > i) this.focus = { cell, index: this.focus.index - 1 };
            if (this.anchor.cell === cell && this.anchor.index > i) this.anchor = { cell, index: this.anchor.index - 1 };
            i--;
          } else if (to !== undefined) a.name = to;
        }
        for (const c of childCells(a)) visit(c);
      }
    };
    visit(this.root);
  }

  // ---- environments ----

  /// A typed `\begin{name}`.
  beginEnvironment(name: string): void {
    this.restoreKept();
    if (name === "equation" || name === "equation*") { this.afterEnd = true; return; }
    const read: Record<string, string> = {
      align: "aligned", "align*": "aligned", split: "aligned", gather: "gathered", "gather*": "gathered",
      alignat: "alignedat", "alignat*": "alignedat", eqnarray: "array", "eqnarray*": "array",
    };
    const env = read[name] ?? name;
    if (env === "array" && name.startsWith("eqnarray")) { this.buildEnvironment("array", "rcl"); return; }
    if (env === "array" || env === "subarray" || env === "alignedat") {
      this.argFor = { name: env, text: "", closed: false, open: false };
      return;
    }
    this.buildEnvironment(env, null);
  }

  /// Builds environment `name` at the caret (`columnArg` null: its template).
  buildEnvironment(name: string, columnArg: string | null): void {
    let a: ArrayAtom;
    if (columnArg !== null && columnArg !== "") {
      const letters = [...columnArg.matchAll(/[lcr]|[pmb]\{[^}]*\}/g)].length;
      const n = name === "alignedat" || name === "alignat" ? 2 * (parseInt(columnArg, 10) || 1) : Math.max(1, letters);
      a = arrayAtom(name, 2, Math.max(1, n), columnArg);
    } else {
      const style = styleTemplates[name] ?? (name.startsWith("d") ? styleTemplates[name.slice(1)] : undefined);
      if (style) a = arrayAtom(name, 1, style.cols, style.arg);
      else a = arrayAtom(name, 1, 1);
    }
    this.eraseSelection(false);
    this.putAtoms([a]);
    this.latexGrids.add(a);
    this.collapse({ cell: a.rows[0][0], index: 0 });
  }

  /// A typed `\end{name}`: trims the array and puts the caret after it.
  endEnvironment(name: string): void {
    this.restoreKept();
    let target: ArrayAtom | null = null, any: ArrayAtom | null = null;
    for (let c: Cell | null = this.focus.cell; c && c.owner; c = c.owner.parent) {
      if (c.owner.kind === "array") {
        any ??= c.owner;
        if (c.owner.env === name) { target = c.owner; break; }
      }
    }
    const a = target ?? any;
    if (!a) return;
    const emptyRow = (row: Cell[]) => row.every((c) => !c.atoms.length);
    while (a.rows.length > 1 && emptyRow(a.rows[a.rows.length - 1])) a.rows.pop();
    while (a.rows[0].length > 1 && a.rows.every((row) => row.length < a.rows[0].length || !row[row.length - 1].atoms.length)) {
      for (const row of a.rows) if (row.length > 1) row.pop();
    }
    this.fixColumnArg(a);
    this.latexGrids.delete(a);
    this.collapse({ cell: a.parent!, index: indexOfAtom(a) + 1 });
  }

  // ---- inserting LaTeX ----

  /// Inserts LaTeX at the caret, replacing the selection (kept into the first
  /// empty cell when `around`).
  insertLatex(text: string, around = true): void {
    if (splitsIntoGrid(text)) { this.pasteGrid(text, around); return; }
    const kept = this.takeOrErase(around);
    const atoms = parseAtoms(text.replace(/#\?/g, "\\placeholder{}"));
    const { cell, index } = this.focus;
    insertAtoms(cell, index, atoms);
    this.collapse({ cell, index: index + atoms.length });
    const empties = atoms.flatMap((a) => emptyCellsOf(a));
    if (kept && kept.atoms.length) {
      const moved = removeAtoms(kept, 0, kept.atoms.length);
      if (empties[0]) insertAtoms(empties[0], 0, moved);
      else { insertAtoms(cell, index + atoms.length, moved); this.collapse({ cell, index: index + atoms.length + moved.length }); }
    }
    const next = atoms.flatMap((a) => emptyCellsOf(a))[0];
    if (next) this.collapse({ cell: next, index: 0 });
    const last = atoms[atoms.length - 1];
    if (last?.kind === "char" && (last.text === ")" || last.text === "]" || last.text === "|") &&
        this.focus.cell === cell && cell.atoms[this.focus.index - 1] === last) this.pairAtCaret();
  }

  private takeOrErase(keep: boolean): Cell | null {
    if (keep) return this.takeSelection();
    this.eraseSelection(false);
    return null;
  }

  /// Pastes rows and cells: into the caret's array from its cell, else joined into one line.
  pasteGrid(text: string, around = false): void {
    this.takeOrErase(around);
    const rows = splitGrid(text);
    const arrCell = this.enclosingArrayCell();
    if (arrCell && arrCell === this.focus.cell) {
      const a = arrCell.owner as ArrayAtom;
      const [r0, k0] = rowOf(a, arrCell);
      const start = this.focus;
      rows.forEach((row, dr) => {
        const r = r0 + dr;
        while (a.rows.length <= r) a.rows.push(a.rows[0].map(() => makeCell("cell", a)));
        row.forEach((tex, dk) => {
          const k = k0 + dk;
          if (a.rows[r].length <= k) for (const rr of a.rows) while (rr.length <= k) rr.push(makeCell("cell", a));
          const c = a.rows[r][k];
          const atoms = parseAtoms(tex);
          insertAtoms(c, dr === 0 && dk === 0 ? start.index : c.atoms.length, atoms);
        });
      });
      this.fixColumnArg(a);
      this.collapse({ cell: arrCell, index: arrCell.atoms.length });
      return;
    }
    const joined = rows.map((row) => row.join(" ")).join(" ").replace(/\\right\.\s*\\left\./g, "");
    this.insertLatex(joined, false);
  }

  /// Enter with Control: a new row split at the caret (the formula becomes an
  /// `aligned` array first when it is not one yet).
  addRow(withRelation: boolean): void {
    let arrCell = this.enclosingArrayCell();
    if (!arrCell) {
      if (!this.display) return;
      const atoms = removeAtoms(this.root, 0, this.root.atoms.length);
      const caretAt = this.focus.cell === this.root ? this.focus.index : atoms.length;
      const k = atoms.findIndex((x) => isRelationAtom(x));
      const a = arrayAtom("aligned", 1, k >= 0 || withRelation ? 2 : 1);
      if (k >= 0) {
        insertAtoms(a.rows[0][0], 0, atoms.slice(0, k));
        insertAtoms(a.rows[0][1], 0, atoms.slice(k));
        this.focus = caretAt <= k ? { cell: a.rows[0][0], index: caretAt } : { cell: a.rows[0][1], index: caretAt - k };
      } else {
        const target = withRelation ? a.rows[0][1] : a.rows[0][0];
        insertAtoms(target, 0, atoms);
        this.focus = { cell: target, index: caretAt };
      }
      insertAtoms(this.root, 0, [a]);
      arrCell = this.focus.cell;
    }
    const a = arrCell.owner as ArrayAtom;
    const [r, k] = rowOf(a, arrCell);
    // The caret's place, raised to the array cell.
    let index = this.focus.index;
    if (this.focus.cell !== arrCell) index = this.raiseTo(this.focus, arrCell, false);
    const row = a.rows[r];
    const fresh = row.map(() => makeCell("cell", a));
    insertAtoms(fresh[k], 0, removeAtoms(arrCell, index, arrCell.atoms.length));
    for (let j = k + 1; j < row.length; j++) insertAtoms(fresh[j], 0, removeAtoms(row[j], 0, row[j].atoms.length));
    a.rows.splice(r + 1, 0, fresh);
    if (a.hlines) a.hlines = a.hlines.map((h) => (h > r ? h + 1 : h));
    this.collapse({ cell: fresh[k], index: 0 });
  }

  /// The next (or previous) child cell of the caret's owner, cyclically.
  cycleCell(back: boolean): boolean {
    const owner = this.focus.cell.owner;
    if (!owner) return false;
    const kids = childCells(owner);
    const k = (kids.indexOf(this.focus.cell) + (back ? kids.length - 1 : 1)) % kids.length;
    this.collapse({ cell: kids[k], index: 0 });
    return true;
  }

  /// A row or column operation on the array around the caret; false when
  /// it does not apply.
  table(command: string): boolean {
    const cell = this.enclosingArrayCell();
    if (!cell) return false;
    const a = cell.owner as ArrayAtom;
    const [r, k] = rowOf(a, cell);
    const n = a.rows[0].length;
    const fresh = () => makeCell("cell", a);
    const go = (rr: number, kk: number) => {
      const row = a.rows[Math.max(0, Math.min(rr, a.rows.length - 1))];
      this.collapse({ cell: row[Math.max(0, Math.min(kk, row.length - 1))], index: 0 });
      return true;
    };
    const copyCell = (c: Cell) => makeCell("cell", a, parseAtoms(writeAtoms(c.atoms)));
    const shiftRules = (at: number, by: number) => { if (a.hlines) a.hlines = a.hlines.map((h) => (h >= at ? h + by : h)); };
    const swap = <T>(xs: T[], i: number, j: number) => { [xs[i], xs[j]] = [xs[j], xs[i]]; };
    const cols = () => columnSpec(a.arg ?? "");
    switch (command) {
      case "addRowAfter": case "addRowBefore": {
        const at = command === "addRowAfter" ? r + 1 : r;
        a.rows.splice(at, 0, Array.from({ length: n }, fresh));
        shiftRules(command === "addRowAfter" ? r + 1 : r + 1, 1);
        return go(at, k);
      }
      case "addColumnAfter": case "addColumnBefore": {
        const at = command === "addColumnAfter" ? k + 1 : k;
        for (const row of a.rows) row.splice(Math.min(at, row.length), 0, fresh());
        this.fixColumnArg(a);
        return go(r, at);
      }
      case "removeRow":
        if (a.rows.length < 2) return false;
        a.rows.splice(r, 1);
        if (a.hlines) a.hlines = a.hlines.filter((h) => h !== r + 1 || r + 1 <= a.rows.length).map((h) => (h > r ? h - 1 : h));
        return go(r, 0);
      case "removeColumn":
        if (n < 2) return false;
        for (const row of a.rows) {
          if (row.length > k) row.splice(k, 1);
          if (!row.length) row.push(fresh()); // a short row keeps one cell
        }
        this.fixColumnArg(a);
        return go(r, k);
      case "copyRow":
        a.rows.splice(r + 1, 0, a.rows[r].map(copyCell));
        return go(r + 1, k);
      case "copyColumn":
        for (const row of a.rows) if (row[k]) row.splice(k + 1, 0, copyCell(row[k]));
        this.fixColumnArg(a);
        return go(r, k + 1);
      case "moveRowUp": case "moveRowDown": {
        const to = command === "moveRowUp" ? r - 1 : r + 1;
        if (to < 0 || to >= a.rows.length) return false;
        swap(a.rows, r, to);
        return go(to, k);
      }
      case "moveColumnLeft": case "moveColumnRight": {
        const to = command === "moveColumnLeft" ? k - 1 : k + 1;
        if (to < 0 || to >= n) return false;
        for (const row of a.rows) if (row[to] && row[k]) swap(row, k, to);
        return go(r, to);
      }
      case "splitCell": {
        const flat = a.rows.flat();
        const next = flat[flat.indexOf(cell) + 1];
        if (!next) return false;
        const index = this.focus.cell === cell ? this.focus.index : this.raiseTo(this.focus, cell, false);
        insertAtoms(next, 0, removeAtoms(cell, index, cell.atoms.length));
        this.collapse({ cell: next, index: 0 });
        return true;
      }
      case "hlineAbove": case "hlineBelow": {
        const at = command === "hlineAbove" ? r : r + 1;
        const hl = a.hlines ?? [];
        a.hlines = hl.includes(at) ? hl.filter((h) => h !== at) : [...hl, at].sort((x, y) => x - y);
        if (!a.hlines.length) delete a.hlines;
        return true;
      }
      case "vlineLeft": case "vlineRight": case "alignLeft": case "alignCenter": case "alignRight": {
        if (a.env !== "array" && a.env !== "subarray") return false;
        const spec = cols();
        while (spec.letters.length < n) { spec.letters.push("c"); spec.rules.push(0); }
        if (command === "vlineLeft") spec.rules[k] = spec.rules[k] ? 0 : 1;
        else if (command === "vlineRight") spec.rules[k + 1] = spec.rules[k + 1] ? 0 : 1;
        else spec.letters[k] = command === "alignLeft" ? "l" : command === "alignCenter" ? "c" : "r";
        a.arg = writeColumnSpec(spec);
        return true;
      }
    }
    return false;
  }

  // ---- lines (the automatic breaker decides where; these change the tree) ----

  /// Breaks the line at `point` (cutting text commands and delimiters there).
  breakLineAt(point: Point): void { lines.breakLineAt(this, point); }
  /// Breaks at `point` and indents the continuation rows by a quad.
  breakStepAt(point: Point): void { lines.breakStepAt(this, point); }
  /// Breaks before each atom; `fullWidth` makes one indented column.
  breakChain(atoms: Atom[], fullWidth: boolean): void { lines.breakChain(this, atoms, fullWidth); }
  /// A relation typed at the end of the last line starts the next one.
  stepOnNewLine(): boolean { return lines.stepOnNewLine(this); }
  /// Joins a chain of relations broken over `aligned` rows into one line.
  unbreakChain(): boolean { return lines.unbreakChain(this); }
  /// Joins any lines: one statement to one line, several to one row each.
  joinLines(keepCases = false): boolean { return lines.joinLines(this, keepCases); }
  /// Turns the lines into one column indented by quads.
  toFullWidth(): void { lines.toFullWidth(this); }

  // ---- tidying ----

  // Prose holds characters, text commands and \ensuremath only: mathematics
  // that was moved or typed into it goes into an \ensuremath, and special
  // characters become their escapes, so that the prose is written soundly.
  private tidyProse(cell: Cell): void {
    const isText = (a: Atom) => a.kind === "char" ||
      (a.kind === "macro" && (a.name === "ensuremath" || textCommands.has(a.name) || a.name === "operatorname*"));
    for (const a of cell.atoms) if (a.kind === "char" && proseEscapes[a.text]) a.text = proseEscapes[a.text];
    if (cell.atoms.every(isText)) return;
    const old = cell.atoms.slice();
    const where = new Map<number, Point>();
    const atoms: Atom[] = [];
    let run: MacroAtom | null = null;
    old.forEach((a, i) => {
      if (isText(a)) {
        run = null;
        where.set(i, { cell, index: atoms.length });
        atoms.push(a);
        return;
      }
      if (!run) {
        run = parseAtoms("\\ensuremath{}")[0] as MacroAtom;
        where.set(i, { cell, index: atoms.length });
        atoms.push(run);
      } else where.set(i, { cell: run.args[0], index: run.args[0].atoms.length });
      a.parent = run.args[0];
      run.args[0].atoms.push(a);
    });
    where.set(old.length, { cell, index: atoms.length });
    for (const a of atoms) a.parent = cell;
    cell.atoms = atoms;
    for (const p of ["focus", "anchor"] as const) {
      const pt = this[p];
      if (pt.cell === cell) this[p] = where.get(pt.index) ?? { cell, index: atoms.length };
    }
  }

  // A piece of prose brought into mathematics (an escape such as \'e, a raw
  // ^{...} run) is read again as the mathematics it writes.
  private tidyMath(cell: Cell): void {
    for (let i = 0; i < cell.atoms.length; i++) {
      const a = cell.atoms[i];
      if (a.kind !== "char" || [...a.text].length < 2) continue;
      i += this.replaceAtom(cell, i, parseAtoms(a.text)) - 1;
    }
  }

  // Puts `atoms` in place of atom i, the caret ends staying beside the same
  // atoms; returns how many atoms came in.
  private replaceAtom(cell: Cell, i: number, atoms: Atom[]): number {
    removeAtoms(cell, i, i + 1);
    insertAtoms(cell, i, atoms);
    for (const p of ["focus", "anchor"] as const) {
      const pt = this[p];
      if (pt.cell === cell && pt.index > i) this[p] = { cell, index: pt.index + atoms.length - 1 };
    }
    return atoms.length;
  }

  /// Drops empty script parts that hold neither end of the selection.
  tidyScripts(): void {
    const visit = (cell: Cell) => {
      for (let i = 0; i < cell.atoms.length; i++) {
        const a = cell.atoms[i];
        for (const c of childCells(a)) {
          if (c.atoms.length) c.slot = false;
          if (isProse(c)) this.tidyProse(c);
          else this.tidyMath(c);
          visit(c);
        }
        if (a.kind !== "script") continue;
        if (cellInsideAtom(this.focus.cell, a) || cellInsideAtom(this.anchor.cell, a)) continue;
        const emptyPart = (c: Cell | null) => !!c && !c.atoms.length && !c.slot;
        if (a.sup && a.sub) {
          if (emptyPart(a.sup) && a.sub.atoms.length) a.sup = null;
          else if (emptyPart(a.sub) && a.sup.atoms.length) a.sub = null;
        }
        const bare = (c: Cell | null) => !c || (!c.atoms.length && !c.slot);
        if (bare(a.sup) && bare(a.sub)) {
          i += this.replaceAtom(cell, i, removeAtoms(a.nuc, 0, a.nuc.atoms.length)) - 1;
        }
      }
    };
    this.tidyMath(this.root);
    visit(this.root);
  }
}

/// Whether the text holds `\\` or `&` outside groups and is not one whole environment.
function splitsIntoGrid(text: string): boolean {
  const t = text.trim();
  if (isOneEnvironment(t)) return false;
  const rows = splitGrid(t);
  return rows.length > 1 || rows[0].length > 1;
}

function isOneEnvironment(t: string): boolean {
  if (!t.startsWith("\\begin{")) return false;
  let depth = 0;
  for (const m of t.matchAll(/\\(begin|end)\{[^}]*\}/g)) {
    depth += m[1] === "begin" ? 1 : -1;
    if (depth === 0) return m.index + m[0].length === t.length;
  }
  return false;
}

/// Splits text into rows (at `\\`) and cells (at `&`) outside groups and environments.
export function splitGrid(text: string): string[][] {
  const rows: string[][] = [[]];
  let depth = 0, envDepth = 0, cur = "";
  for (let i = 0; i < text.length; i++) {
    const c = text[i];
    if (c === "\\") {
      if (text.startsWith("\\begin{", i)) envDepth++;
      if (text.startsWith("\\end{", i)) envDepth--;
      if (text[i + 1] === "\\" && depth === 0 && envDepth === 0) {
        rows[rows.length - 1].push(cur.trim()); cur = ""; rows.push([]); i++; continue;
      }
      cur += c + (text[i + 1] ?? "");
      i++;
      continue;
    }
    if (c === "{") depth++;
    if (c === "}") depth--;
    if (c === "&" && depth === 0 && envDepth === 0) { rows[rows.length - 1].push(cur.trim()); cur = ""; continue; }
    cur += c;
  }
  rows[rows.length - 1].push(cur.trim());
  return rows;
}

/// A column argument as letters with the count of `|` rules at each boundary.
interface ColumnSpec { letters: string[]; rules: number[] }
function columnSpec(arg: string): ColumnSpec {
  const letters: string[] = [];
  const rules: number[] = [0];
  for (const m of arg.matchAll(/\|| *([A-Za-z](?:\{[^}]*\})?)/g)) {
    if (m[0] === "|") rules[rules.length - 1]++;
    else if (m[1]) { letters.push(m[1]); rules.push(0); }
  }
  return { letters, rules };
}
function writeColumnSpec(spec: ColumnSpec): string {
  let out = "|".repeat(spec.rules[0] ?? 0);
  spec.letters.forEach((l, i) => { out += l + "|".repeat(spec.rules[i + 1] ?? 0); });
  return out;
}
