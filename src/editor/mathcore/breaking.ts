// Deciding where a displayed formula that is wider than its column breaks,
// from where its atoms were drawn, and making the breaks. It reasons over
// measurements only: the surface draws and measures (a test can lay the
// tree out by hand), this chooses breaks, tries each one and keeps it only
// when it leaves no line of bare relations and loses no caret.
import { type ArrayAtom, type Atom, type Cell, type Point, allCells, indexOfAtom, isBreakableSpace, isLineArray, isOperator, textCommands } from "./atoms";
import type { FormulaEditor } from "./editor";
import { lineRoot } from "./lines";
import { isRelationAtom } from "./parse";
import type { Drawn, Rect } from "./surface/drawnGeometry";

/// A single line without relation is scaled, not broken, when this share of it fits.
export const scaleRatherThanBreak = 0.75;
/// The smallest scale of an ordinary formula; also the share of the width
/// beyond which a relation break is preferred to an operator break.
export const smallestScale = 0.55;
/// The indent of full-width continuation lines.
export const fullWidthIndent = 20;
/// A change of column width that plans the lines again.
export const replanPx = 2;
/// The least horizontal padding allowance.
export const leastPadding = 4;
/// The greatest nesting of breaking passes.
export const deepestPass = 40;
/// A scale closer to 1 than this is not applied.
export const scaleFloor = 0.995;
/// The step back of each exact-scaling repetition.
export const scaleStepBack = 0.002;

/// What the breaker needs of the surface it breaks.
export interface BreakHost {
  readonly editor: FormulaEditor;
  /// Draws the tree as it stands and measures it; null when nothing could be drawn.
  measure(): Drawn | null;
  /// The width the formula would take joined into one line, drawn without limit.
  naturalWidth(latex: string): number;
  /// The drawing's horizontal padding and its font size, in pixels.
  readonly padding: number;
  readonly fontPx: number;
  /// Whether the formula has the input focus, was typed in since loading, and is selected whole.
  readonly focused: boolean;
  readonly typedHere: boolean;
  readonly selectedWhole: boolean;
  /// The column width the automatic lines were made for (0 for none).
  plannedFor: number;
}

const relation = (ed: FormulaEditor, a: Atom) => isRelationAtom(a, ed.macros);
const bareAtom = (ed: FormulaEditor, a: Atom) => relation(ed, a) || isBreakableSpace(a);

/// The cells that hold the formula's lines: the last non-empty cell of each
/// row of a root line array, the root itself when it is not one array, and
/// none when the root is one matrix or `cases`.
export function lineCells(ed: FormulaEditor): Cell[] {
  const a = ed.root.atoms.length === 1 ? ed.root.atoms[0] : null;
  if (a?.kind === "array") {
    if (!isLineArray(a)) return [];
    return a.rows.map((row) => [...row].reverse().find((c) => c.atoms.length) ?? row[row.length - 1]);
  }
  return [ed.root];
}

/// Whether the formula has lines the user made.
export function hasUserLines(ed: FormulaEditor): boolean {
  // A lone row the user aligned counts too: joining it would lose its alignment.
  return !ed.madeLines && (lineCells(ed).length > 1 || lineRoot(ed) !== null);
}

/// The rows that hold nothing but relations and breakable spacing (for a
/// root of one array), else 1 when the root holds only such atoms.
export function bareRows(ed: FormulaEditor): number {
  const a = ed.root.atoms.length === 1 ? ed.root.atoms[0] : null;
  if (a?.kind === "array") return a.rows.filter((row) => row.every((c) => c.atoms.every((x) => bareAtom(ed, x)))).length;
  return ed.root.atoms.every((x) => bareAtom(ed, x)) ? 1 : 0;
}

const drawnAtoms = (d: Drawn, cell: Cell) => cell.atoms.filter((a) => d.boxes.has(a));
const boxOf = (d: Drawn, a: Atom) => d.ink.get(a) ?? d.boxes.get(a)!;

/// The leftmost drawn edge of atoms of `cells` (all drawn atoms without cells).
export function originOf(d: Drawn, cells?: Cell[]): number {
  let left = Infinity;
  if (cells) for (const c of cells) for (const a of drawnAtoms(d, c)) left = Math.min(left, boxOf(d, a).left);
  else for (const r of d.boxes.values()) left = Math.min(left, r.left);
  return Number.isFinite(left) ? left : 0;
}

/// Where a chain of relations breaks: the relations to break before, and
/// whether the lines are set full width.
export interface ChainBreaks { breaks: Atom[]; fullWidth: boolean }

/// Breaks before relations so that each line holds as many relation
/// segments as fit `w` pixels from `origin`. `single`: the cell is the root,
/// not a cell of an array.
export function chainBreaks(ed: FormulaEditor, d: Drawn, cell: Cell, w: number, origin: number, single: boolean, joinOnly = false): ChainBreaks {
  const none = { breaks: [], fullWidth: false };
  const atoms = drawnAtoms(d, cell);
  if (!atoms.length || joinOnly) return none;
  const right = Math.max(...atoms.map((a) => boxOf(d, a).right));
  if (right - origin <= w) return none;
  let first = 0;
  while (first < atoms.length && isBreakableSpace(atoms[first])) first++;
  const rels = atoms.slice(first + 1, atoms.length - 1).filter((a) => relation(ed, a));
  if (!rels.length) return none;
  const lefts = rels.map((a) => boxOf(d, a).left);
  const ends = lefts.map((_, i) => (i + 1 < lefts.length ? lefts[i + 1] : right));
  const indent = lefts[0] - origin;
  const start = single ? origin : boxOf(d, atoms[first]).left;
  const y = single ? indent : start - origin;
  const breaks: Atom[] = [];
  if (single && rels.length >= 2 && lefts.some((l, i) => ends[i] - l > w - indent && ends[i] - l <= w)) {
    breaks.push(rels[0]);
    let lineStart = lefts[0];
    for (let i = 1; i < rels.length; i++) {
      if (ends[i] - lineStart <= w - fullWidthIndent) continue;
      breaks.push(rels[i]);
      lineStart = lefts[i];
    }
    return { breaks, fullWidth: true };
  }
  let lineStart = start;
  let allowance = single ? w : w - y;
  for (let i = single ? 1 : 0; i < rels.length; i++) {
    if (ends[i] - lineStart <= allowance) continue;
    if (lineStart === lefts[i]) continue;
    breaks.push(rels[i]);
    lineStart = lefts[i];
    allowance = w - y;
  }
  return { breaks, fullWidth: false };
}

// The box of a text command: the union of its text's boxes (its own box
// when none of its characters was drawn).
function textBox(d: Drawn, a: Atom): Rect {
  const own = boxOf(d, a);
  if (a.kind !== "macro") return own;
  const parts = a.args[0]?.atoms.map((c) => d.boxes.get(c)).filter((r): r is Rect => !!r) ?? [];
  if (!parts.length) return own;
  return { left: Math.min(...parts.map((r) => r.left)), top: own.top, right: Math.max(...parts.map((r) => r.right)), bottom: own.bottom };
}

const isTextCommand = (a: Atom) => a.kind === "macro" && textCommands.has(a.name) && a.args.length === 1;
const digitLike = (a: Atom | undefined) => a?.kind === "char" && /[0-9.]/.test(a.text);
const isQuad = (a: Atom | undefined) => a?.kind === "cmd" && (a.name === "quad" || a.name === "qquad");
const rtlLetter = /[\u0590-\u08FF\uFB1D-\uFDFF\uFE70-\uFEFC]/u;

// Inside a text command's prose: after the last space whose part up to it
// fits (measured from the right edge for right-to-left text), else after
// the last space within the share of the text that fits.
function breakInText(d: Drawn, a: Atom & { kind: "macro" }, w: number, origin: number): Point | null {
  const prose = a.args[0];
  const chars = prose.atoms;
  const text = chars.map((c) => (c.kind === "char" ? c.text : "x")).join("");
  const rtl = rtlLetter.test(text);
  const box = textBox(d, a);
  let best: number | null = null;
  let anyBox = false;
  chars.forEach((c, i) => {
    if (i === 0 || i === chars.length - 1 || c.kind !== "char" || c.text !== " ") return;
    const r = d.boxes.get(c);
    if (!r) return;
    anyBox = true;
    const used = rtl ? box.right - r.left : r.right - origin;
    if (used <= w) best = i + 1;
  });
  if (!anyBox) {
    const share = (w - (box.left - origin)) / Math.max(1, box.right - box.left);
    chars.forEach((c, i) => {
      if (i > 0 && i < chars.length - 1 && c.kind === "char" && c.text === " " && i / chars.length <= share) best = i + 1;
    });
  }
  return best === null ? null : { cell: prose, index: best };
}

/// One place to break a line of `cell` that overflows `w` pixels from
/// `origin`, or null when there is none worth making.
export function pointBreak(ed: FormulaEditor, d: Drawn, cell: Cell, w: number, origin: number): Point | null {
  const atoms = cell.atoms;
  const top = cell === ed.root || cell.owner?.kind === "array";
  const arrayCell = cell.owner?.kind === "array";
  let lastRel: { at: number; left: number } | null = null;
  let lastOp: number | null = null;
  let onlyBare = true;
  for (let i = 0; i < atoms.length; i++) {
    const a = atoms[i];
    if (!d.boxes.has(a)) continue;
    const r = isTextCommand(a) ? textBox(d, a) : boxOf(d, a);
    if (r.right - origin <= w) {
      if (relation(ed, a) && !onlyBare) lastRel = { at: i + 1, left: r.left };
      if (isOperator(a)) lastOp = i + 1;
      if (!bareAtom(ed, a)) onlyBare = false;
      continue;
    }
    const wide = r.right - r.left > w;
    const delim = a.kind === "delim" ? a : a.kind === "script" && a.nuc.atoms.length === 1 && a.nuc.atoms[0].kind === "delim" ? a.nuc.atoms[0] : null;
    if ((wide || onlyBare) && delim && delim.body.atoms.length > 1) {
      const inner = pointBreak(ed, d, delim.body, w, origin);
      if (inner) return settle(ed, inner);
    }
    const firstOfLine = atoms.slice(0, i).every((x) => isQuad(x) || !d.boxes.has(x));
    if (isTextCommand(a) && (wide || (firstOfLine && !isQuad(a) && (!top || arrayCell)) || onlyBare)) {
      const inText = breakInText(d, a as Atom & { kind: "macro" }, w, origin);
      if (inText) return inText;
    }
    let at: number | null;
    if (lastRel && lastRel.left - origin >= smallestScale * w) at = lastRel.at;
    else if (lastOp !== null) at = lastOp;
    else if (lastRel) at = lastRel.at;
    else if (i > 0 || !top) at = i;
    else at = wide || arrayCell ? null : i + 1;
    return at === null ? null : settle(ed, { cell, index: at });
  }
  return null;
}

// A break at the edge of a delimiter's body or a script's nucleus moves out
// beside that atom; at the line's level a break among leading or trailing
// relations and spacing moves past them, and one with nothing real on a
// side is none.
function settle(ed: FormulaEditor, p: Point): Point | null {
  let { cell, index } = p;
  for (;;) {
    const o = cell.owner;
    if (!o || !o.parent || !(o.kind === "delim" || (o.kind === "script" && cell.name === "nuc"))) break;
    if (index === 0) ({ cell, index } = { cell: o.parent, index: indexOfAtom(o) });
    else if (index === cell.atoms.length) ({ cell, index } = { cell: o.parent, index: indexOfAtom(o) + 1 });
    else break;
  }
  const top = cell === ed.root || cell.owner?.kind === "array";
  // Spacing before the break stays at the end of its line, where joining
  // finds it again (a continuation line's own leading quad is dropped).
  while (index < cell.atoms.length && isBreakableSpace(cell.atoms[index])) index++;
  if (top) {
    const bare = (i: number) => bareAtom(ed, cell.atoms[i]);
    const lastReal = cell.atoms.length - 1 - [...cell.atoms].reverse().findIndex((a) => !bareAtom(ed, a));
    if (lastReal < cell.atoms.length && index > lastReal + 1) index = lastReal + 1;
    let firstReal = cell.atoms.findIndex((a) => !bareAtom(ed, a));
    if (firstReal < 0) firstReal = cell.atoms.length;
    if (index < firstReal) index = firstReal;
    const before = cell.atoms.slice(0, index), after = cell.atoms.slice(index);
    // Joining could not tell such a break from the text itself: a quad
    // between digits stays, two texts of one kind become one.
    const l = before[before.length - 1], r = after[0];
    if (digitLike(l) && digitLike(r)) return null;
    if (l?.kind === "macro" && r?.kind === "macro" && l.name === r.name && textCommands.has(l.name)) return null;
    if (!before.length || !after.length || before.every((_, i) => bare(i)) || after.every((_, i) => bare(index + i))) return null;
  } else if (index === 0 || index === cell.atoms.length) return null;
  return { cell, index };
}

/// What a trial of one edit came to.
export type Trial = "same" | "undone" | "kept";

function inTree(ed: FormulaEditor, cell: Cell): boolean { return allCells(ed.root).includes(cell); }

// Makes an edit, and keeps it only when it added no bare row and the
// remembered caret's cell is still in the tree.
function trial(host: BreakHost, w: number, caret: Point | null, userLines: boolean, edit: () => void): Trial {
  const ed = host.editor;
  const before = ed.latex, offset = ed.caretOffset(), made = ed.madeLines, bare = bareRows(ed);
  edit();
  if (ed.latex === before) return "same";
  if (bareRows(ed) > bare || (caret && !inTree(ed, caret.cell))) {
    ed.load(before, false);
    ed.placeAt(offset);
    ed.setMadeLines(made);
    return "undone";
  }
  if (caret) ed.collapse({ cell: caret.cell, index: Math.min(caret.index, caret.cell.atoms.length) });
  if (!userLines) ed.setMadeLines(true);
  host.plannedFor = w;
  return "kept";
}

/// What one breaking pass did: changed the formula, waits for the user to
/// finish typing a command, or left it.
export type PassResult = "changed" | "waiting" | "none";

// The rows of the root's line array with their cells, or the root alone.
function rowsWithCells(ed: FormulaEditor): Cell[][] {
  const a = lineRoot(ed);
  return a ? a.rows : [[ed.root]];
}

function rowOfCell(ed: FormulaEditor, cell: Cell): Cell[] | null {
  return rowsWithCells(ed).find((row) => row.includes(cell)) ?? null;
}

// The row (of the root's line array) holding the caret, or the root.
function caretLineCell(ed: FormulaEditor, cells: Cell[]): Cell | null {
  let c: Cell | null = ed.focus.cell;
  while (c && c !== ed.root && !(c.owner?.kind === "array" && c.owner.parent === ed.root)) c = c.owner?.parent ?? null;
  if (!c) return null;
  if (c === ed.root) return cells.includes(c) ? c : null;
  const row = rowOfCell(ed, c);
  return cells.find((x) => row?.includes(x)) ?? null;
}

const joinedFirst = (ed: FormulaEditor) => { if (!ed.unbreakChain()) ed.joinLines(true); };

/// One breaking pass at the column width `w` (only joining automatic lines
/// when `joinOnly`). `joinOnly` may be a function, asked only once the
/// pass needs to know (it measures the drawing; null when nothing is drawn,
/// and the pass then does nothing more): lines joined for a new width
/// need no measurement of the lines they were.
export function breakPass(host: BreakHost, w: number, joinOnlyWhen: boolean | (() => boolean | null)): PassResult {
  const ed = host.editor;
  const typing = host.focused && host.typedHere;
  if (typing && ed.halfTyped()) return "waiting";
  const caret = typing && !ed.atLineLevel() ? { ...ed.focus } : null;
  const cells = lineCells(ed);
  if (!cells.length) return "none";
  const userLines = hasUserLines(ed);
  if (ed.madeLines) {
    if (host.plannedFor === 0) host.plannedFor = w;
    const editing = host.focused && !host.selectedWhole;
    if (Math.abs(w - host.plannedFor) > replanPx || (!editing && host.naturalWidth(joinedLatex(ed)) <= w)) {
      host.plannedFor = w;
      const before = ed.latex;
      joinedFirst(ed);
      ed.setMadeLines(false);
      if (caret && inTree(ed, caret.cell)) ed.collapse(caret);
      if (ed.latex !== before) return "changed";
    }
  }
  if (!userLines && typing && ed.atLineLevel() && ed.stepOnNewLine()) {
    ed.setMadeLines(true);
    host.plannedFor = w;
    return "changed";
  }
  const joinOnly = typeof joinOnlyWhen === "function" ? joinOnlyWhen() : joinOnlyWhen;
  if (joinOnly === null) return "none";
  if (joinOnly && !ed.madeLines) return "none";
  const candidates = userLines ? (typing ? [caretLineCell(ed, cells)].filter((c): c is Cell => !!c) : []) : lineCells(ed);
  if (!candidates.length) return "none";
  const d = host.measure();
  if (!d || !d.frame) return "none";
  const drawnWidth = d.frame.right - d.frame.left + host.padding;
  const root = ed.root.atoms.length === 1 ? ed.root.atoms[0] : null;
  const oneArray = root?.kind === "array";
  if (!joinOnly && !oneArray && !ed.root.atoms.some((a) => relation(ed, a)) &&
      (w - host.padding) / Math.max(1, drawnWidth - host.padding) >= scaleRatherThanBreak) return "none";
  const allowed = w - Math.max(leastPadding, host.padding);
  if (strategies(host, d, candidates, allowed, joinOnly, caret, userLines, w)) return "changed";
  const over = drawnWidth - w;
  if (!joinOnly && over > 0.5 && !oneArray && strategies(host, d, candidates, allowed - over, joinOnly, caret, userLines, w)) return "changed";
  return "none";
}

// The formula's LaTeX with its lines joined (the tree is left as it is).
function joinedLatex(ed: FormulaEditor): string {
  const before = ed.latex, offset = ed.caretOffset(), made = ed.madeLines;
  joinedFirst(ed);
  const joined = ed.latex;
  ed.load(before, false);
  ed.placeAt(offset);
  ed.setMadeLines(made);
  return joined;
}

function strategies(host: BreakHost, d: Drawn, cells: Cell[], w: number, joinOnly: boolean, caret: Point | null, userLines: boolean, column: number): boolean {
  const ed = host.editor;
  const origin = originOf(d);
  const root = ed.root.atoms.length === 1 ? ed.root.atoms[0] : null;
  const array = root?.kind === "array" ? root : null;
  const single = !array;
  const kept = (edit: () => void) => trial(host, column, caret, userLines, edit) === "kept";
  // A line in a later cell of its row begins where the array does: the
  // columns before it are as wide as their widest cell in any row, and an
  // empty one is drawn as a box to click into. A line in the row's first
  // cell is measured from the row's own first atom.
  const arrayLeft = array ? (d.boxes.get(array)?.left ?? origin) : origin;
  const lineOriginOf = (cell: Cell) => {
    const row = rowOfCell(ed, cell);
    return row && row.indexOf(cell) > 0 ? arrayLeft : originOf(d, row ?? [cell]);
  };
  // Lines are broken from the last up: a break moves only the lines below
  // it, so the measurements of those above still hold. An undone trial
  // loads the formula again, and with it new atoms: the pass ends there.
  const eachLine = (choose: (cell: Cell) => (() => void) | null): boolean => {
    let changed = false;
    for (const cell of [...cells].reverse()) {
      if (!inTree(ed, cell)) break;
      const edit = choose(cell);
      if (!edit) continue;
      const r = trial(host, column, caret, userLines, edit);
      if (r === "kept") changed = true;
      if (r === "undone") break;
    }
    return changed;
  };
  if (!(array && array.env !== "aligned" && array.rows.every((row) => row.length === 1))) {
    const chained = eachLine((cell) => {
      const { breaks, fullWidth } = chainBreaks(ed, d, cell, w, single ? origin : lineOriginOf(cell), single, joinOnly);
      return breaks.length ? () => ed.breakChain(breaks, fullWidth) : null;
    });
    if (chained) return true;
  }
  if (joinOnly) return false;
  const fontPx = host.fontPx || 16;
  if (!userLines && array && fullWidthHelps(d, array, w, origin, fontPx) && kept(() => ed.toFullWidth())) return true;
  const stepped = eachLine((cell) => {
    const p = pointBreak(ed, d, cell, w, single ? origin : lineOriginOf(cell));
    return p ? () => ed.breakStepAt(p) : null;
  });
  if (stepped) return true;
  if (!userLines && array && array.rows.some((row) => row.length >= 2 && row.slice(0, -1).some((c) => c.atoms.length) &&
      lastRight(d, row[row.length - 1]) - origin > w) && kept(() => ed.toFullWidth())) return true;
  return false;
}

const lastRight = (d: Drawn, c: Cell) => Math.max(-Infinity, ...drawnAtoms(d, c).map((a) => boxOf(d, a).right));
const firstLeft = (d: Drawn, c: Cell) => Math.min(Infinity, ...drawnAtoms(d, c).map((a) => boxOf(d, a).left));

// Some two-cell row's right cell would fit alone but overflows where it
// stands, and some two-cell row has a left side to move.
function fullWidthHelps(d: Drawn, a: ArrayAtom, w: number, origin: number, fontPx: number): boolean {
  const twoCell = a.rows.filter((row) => row.length === 2);
  const fitsAlone = twoCell.some(([, r]) => r.atoms.length && lastRight(d, r) - firstLeft(d, r) + fontPx <= w && lastRight(d, r) - origin > w);
  return fitsAlone && twoCell.some(([l]) => l.atoms.length > 0);
}

/// The outcome of fitting a formula to its column.
export interface FitOutcome {
  /// The formula's lines changed.
  changed: boolean;
  /// A break waits for the user to finish typing a command.
  waiting: boolean;
  /// The scale to draw it at (1 for none).
  scale: number;
  /// How many breaking passes changed the formula.
  passes: number;
  /// The last pass changed nothing: fitting the same formula to the same
  /// width again would change nothing either.
  settled: boolean;
}

/// Fits a displayed formula to the column width `w`: joins automatic lines
/// that are no longer needed, breaks it while it is too wide, then says how
/// far what is still too wide must be scaled down. At most `passesLeft`
/// passes run (40 by default; a fit that the redraw of an earlier one set
/// off hands in what that one left), and a pass that brings back lines seen
/// earlier in this fit ends it: where breaking and joining disagree, the
/// last result is kept instead of trading one for the other for ever.
export function fitDisplay(host: BreakHost, w: number, passesLeft = deepestPass): FitOutcome {
  let changed = false;
  let waiting = false;
  let passes = 0;
  let settled = false;
  const seen = new Set([host.editor.latex]);
  const fits = () => {
    const d = host.measure();
    return d?.frame ? d.frame.right - d.frame.left + host.padding <= w : null;
  };
  while (passes < passesLeft) {
    const r = breakPass(host, w, fits);
    if (r === "waiting") { waiting = true; break; }
    if (r === "none") { settled = true; break; }
    changed = true;
    passes++;
    const now = host.editor.latex;
    if (seen.has(now)) break;
    seen.add(now);
  }
  const d = host.measure();
  const width = d?.frame ? d.frame.right - d.frame.left + host.padding : 0;
  const ed = host.editor;
  const exact = hasUserLines(ed) || (ed.root.atoms.length === 1 && ed.root.atoms[0].kind === "array");
  return { changed, waiting, passes, settled, scale: waiting ? 1 : scaleFor(w, width, host.padding, exact) };
}

/// The scale that brings a drawing `width` pixels wide into `w`: 1 when it
/// fits or the scale would be closer to 1 than 0.995; at least 0.55 unless
/// `exact` (a formula of the user's lines or of an array).
export function scaleFor(w: number, width: number, padding: number, exact: boolean): number {
  if (width <= w || width <= padding) return 1;
  let f = (w - padding) / (width - padding);
  if (!exact) f = Math.max(smallestScale, f);
  return f < scaleFloor ? Math.round(f * 1000) / 1000 : 1;
}

/// The next factor of an exact scaling that left the drawing `width` wide.
export function rescale(factor: number, w: number, width: number, padding: number): number {
  return Math.round((factor * (w - padding) / (width - padding) - scaleStepBack) * 1000) / 1000;
}

/// Joins automatic lines (as Backspace at a line's start does), else the
/// statements of a line array; true when anything was joined.
export function joinAutomatic(ed: FormulaEditor): boolean {
  const before = ed.latex;
  joinedFirst(ed);
  ed.setMadeLines(false);
  return ed.latex !== before;
}
