// The formula tree: atoms held in cells, caret points between atoms, their
// document order, and the spacing and relation classes read from atoms.
import { katexExtensibleArrows, katexTextArgCommands } from "./katexCommands";

/// The nine kinds of atom.
export type AtomKind = "char" | "cmd" | "script" | "group" | "frac" | "sqrt" | "delim" | "array" | "macro";

/// The role of a cell inside its owner (`arg0`, `arg1`, ... for macro arguments).
export type CellRole =
  | "body" | "nuc" | "sup" | "sub" | "num" | "den" | "index" | "cell" | "opt" | `arg${number}`;

/// Spacing class of an atom, as TeX spaces them.
export type SpacingClass = "ord" | "op" | "bin" | "rel" | "open" | "close" | "punct" | "inner";

/// An ordered list of atoms. `owner` is null for the root; `slot` is true
/// while the cell was written as an explicit placeholder and is still empty.
/// `tail` (root only) keeps text after a stray closer that ended the reading.
export interface Cell {
  atoms: Atom[];
  owner: Atom | null;
  name: CellRole;
  slot: boolean;
  tail?: string;
}

interface AtomBase {
  parent: Cell | null;
  src?: [number, number];
  cls?: SpacingClass;
}

/// One character, or one escape or raw run inside prose.
export interface CharAtom extends AtomBase { kind: "char"; text: string }
/// A command without arguments (literal arguments glued to the name).
export interface CmdAtom extends AtomBase { kind: "cmd"; name: string }
/// A nucleus with an optional superscript and subscript.
export interface ScriptAtom extends AtomBase { kind: "script"; nuc: Cell; sup: Cell | null; sub: Cell | null }
/// A braced group.
export interface GroupAtom extends AtomBase { kind: "group"; body: Cell }
/// A fraction; `command` keeps a written `\dfrac` or `\tfrac` (absent for `\frac`).
export interface FracAtom extends AtomBase { kind: "frac"; num: Cell; den: Cell; command?: FracCommand }
/// The two fraction commands that fix the fraction's size.
export type FracCommand = "dfrac" | "tfrac";
/// A root, with an index for `\\sqrt[n]`.
export interface SqrtAtom extends AtomBase { kind: "sqrt"; body: Cell; index: Cell | null }
/// A delimited run: `\\left...\\right` when sized, else a matched plain pair.
export interface DelimAtom extends AtomBase { kind: "delim"; left: string; right: string; sized: boolean; body: Cell }
/// An environment of rows of cells, with its column argument and rules;
/// `gaps[r]` is the spacing written after row r's `\\` (`2pt` for `\\[2pt]`).
export interface ArrayAtom extends AtomBase { kind: "array"; env: string; rows: Cell[][]; arg?: string; hlines?: number[]; gaps?: (string | undefined)[] }
/// A command with arguments, one cell each, and an optional bracketed one.
export interface MacroAtom extends AtomBase { kind: "macro"; name: string; args: Cell[]; opt?: Cell | null }

/// One element of a formula.
export type Atom = CharAtom | CmdAtom | ScriptAtom | GroupAtom | FracAtom | SqrtAtom | DelimAtom | ArrayAtom | MacroAtom;

/// The gap before atom `index` of `cell` (0 ≤ index ≤ atoms.length).
export interface Point { cell: Cell; index: number }

/// A fresh cell holding `atoms` (their parent is set to it).
export function makeCell(name: CellRole, owner: Atom | null = null, atoms: Atom[] = []): Cell {
  const cell: Cell = { atoms: [], owner, name, slot: false };
  for (const a of atoms) { a.parent = cell; cell.atoms.push(a); }
  return cell;
}

/// A detached character atom.
export function charAtom(text: string): CharAtom { return { kind: "char", text, parent: null }; }
/// A detached command atom.
export function cmdAtom(name: string): CmdAtom { return { kind: "cmd", name, parent: null }; }

/// A detached group holding `atoms`.
export function groupAtom(atoms: Atom[] = []): GroupAtom {
  const a: GroupAtom = { kind: "group", parent: null, body: null! };
  a.body = makeCell("body", a, atoms);
  return a;
}
/// A detached fraction (`\frac`, or the `command` given).
export function fracAtom(num: Atom[] = [], den: Atom[] = [], command?: FracCommand): FracAtom {
  const a: FracAtom = { kind: "frac", parent: null, num: null!, den: null! };
  if (command) a.command = command;
  a.num = makeCell("num", a, num);
  a.den = makeCell("den", a, den);
  return a;
}
/// A detached root (with an index cell when `index` is given).
export function sqrtAtom(body: Atom[] = [], index: Atom[] | null = null): SqrtAtom {
  const a: SqrtAtom = { kind: "sqrt", parent: null, body: null!, index: null };
  a.body = makeCell("body", a, body);
  if (index) a.index = makeCell("index", a, index);
  return a;
}
/// A detached script; a null part is absent.
export function scriptAtom(nuc: Atom[], sup: Atom[] | null, sub: Atom[] | null): ScriptAtom {
  const a: ScriptAtom = { kind: "script", parent: null, nuc: null!, sup: null, sub: null };
  a.nuc = makeCell("nuc", a, nuc);
  if (sup) a.sup = makeCell("sup", a, sup);
  if (sub) a.sub = makeCell("sub", a, sub);
  return a;
}
/// A detached delimited run.
export function delimAtom(left: string, right: string, sized: boolean, body: Atom[] = []): DelimAtom {
  const a: DelimAtom = { kind: "delim", parent: null, left, right, sized, body: null! };
  a.body = makeCell("body", a, body);
  return a;
}
/// A detached macro with `argCount` empty arguments.
export function macroAtom(name: string, argCount: number, opt = false): MacroAtom {
  const a: MacroAtom = { kind: "macro", parent: null, name, args: [] };
  for (let i = 0; i < argCount; i++) a.args.push(makeCell(`arg${i}`, a));
  if (opt) a.opt = makeCell("opt", a);
  return a;
}
/// An array of `rows` × `cols` empty cells.
export function arrayAtom(env: string, rows: number, cols: number, arg?: string): ArrayAtom {
  const a: ArrayAtom = { kind: "array", parent: null, env, rows: [] };
  if (arg !== undefined) a.arg = arg;
  for (let r = 0; r < rows; r++) {
    const row: Cell[] = [];
    for (let c = 0; c < cols; c++) row.push(makeCell("cell", a));
    a.rows.push(row);
  }
  return a;
}

/// The child cells of an atom in document order: frac [num, den]; sqrt
/// [index, body]; script [nuc, sub, sup]; delim and group [body]; array row
/// by row; macro [opt, args...].
export function childCells(a: Atom): Cell[] {
  switch (a.kind) {
    case "frac": return [a.num, a.den];
    case "sqrt": return a.index ? [a.index, a.body] : [a.body];
    case "script": {
      const out = [a.nuc];
      if (a.sub) out.push(a.sub);
      if (a.sup) out.push(a.sup);
      return out;
    }
    case "delim": case "group": return [a.body];
    case "array": return a.rows.flat();
    case "macro": return a.opt ? [a.opt, ...a.args] : [...a.args];
    default: return [];
  }
}

/// Whether the atom has child cells.
export function hasChildren(a: Atom): boolean { return childCells(a).length > 0; }

/// Puts `atoms` into `cell` at `index` (re-parenting them).
export function insertAtoms(cell: Cell, index: number, atoms: Atom[]): void {
  for (const a of atoms) a.parent = cell;
  cell.atoms.splice(index, 0, ...atoms);
}

/// Takes atoms [from, to) out of `cell`; they come back detached.
export function removeAtoms(cell: Cell, from: number, to: number): Atom[] {
  const out = cell.atoms.splice(from, to - from);
  for (const a of out) a.parent = null;
  return out;
}

/// The atom's index in its cell, -1 when detached.
export function indexOfAtom(a: Atom): number { return a.parent ? a.parent.atoms.indexOf(a) : -1; }

/// The root cell above `cell`.
export function rootOf(cell: Cell): Cell {
  let c = cell;
  while (c.owner && c.owner.parent) c = c.owner.parent;
  return c;
}

/// True when `inner` is `outer` or lies somewhere inside it.
export function cellWithin(inner: Cell, outer: Cell): boolean {
  for (let c: Cell | null = inner; c; c = c.owner?.parent ?? null) if (c === outer) return true;
  return false;
}

/// True when `cell` lies inside atom `a`.
export function cellInsideAtom(cell: Cell, a: Atom): boolean {
  for (let c: Cell | null = cell; c && c.owner; c = c.owner.parent) if (c.owner === a) return true;
  return false;
}

/// The sort key of a point in document order: descending into child c of
/// atom k adds 2k+1, c; the final gap i adds 2i.
export function orderKey(p: Point): number[] {
  const parts: number[][] = [[2 * p.index]];
  let cell = p.cell;
  while (cell.owner && cell.owner.parent) {
    const owner = cell.owner;
    const k = owner.parent!.atoms.indexOf(owner);
    parts.push([2 * k + 1, childCells(owner).indexOf(cell)]);
    cell = owner.parent!;
  }
  return parts.reverse().flat();
}

/// Negative when `a` comes before `b` in document order, 0 when equal.
export function comparePoints(a: Point, b: Point): number {
  if (a.cell === b.cell) return a.index - b.index;
  const ka = orderKey(a), kb = orderKey(b);
  for (let i = 0; i < Math.min(ka.length, kb.length); i++) if (ka[i] !== kb[i]) return ka[i] - kb[i];
  return ka.length - kb.length;
}

/// Whether two points are the same gap.
export function samePoint(a: Point, b: Point): boolean { return a.cell === b.cell && a.index === b.index; }

/// Every point of the tree under `cell` in document order.
export function allPoints(cell: Cell, out: Point[] = []): Point[] {
  for (let i = 0; i <= cell.atoms.length; i++) {
    out.push({ cell, index: i });
    if (i < cell.atoms.length) for (const c of childCells(cell.atoms[i])) allPoints(c, out);
  }
  return out;
}

/// Every cell under (and including) `cell`, depth first.
export function allCells(cell: Cell, out: Cell[] = []): Cell[] {
  out.push(cell);
  for (const a of cell.atoms) for (const c of childCells(a)) allCells(c, out);
  return out;
}

const binChars = new Set("+-*/±∓×÷·∪∩∧∨");
const relChars = new Set("=<>≤≥≠≈≡→←↔∈∉⊂⊆⊃⊇∼≅∝⊥∥");
const punctChars = new Set(",;:");
const openChars = new Set("([{");
const closeChars = new Set(")]}");
const relCmds = new Set("leq geq neq approx equiv sim cong in notin subset subseteq supset supseteq to rightarrow leftarrow leftrightarrow propto".split(" "));
const binCmds = new Set("pm mp times div cdot cup cap wedge vee setminus oplus otimes".split(" "));
const opCmds = new Set("sum int oint prod lim sin cos tan log ln exp sec csc cot arctan".split(" "));

/// The spacing class of an atom (forced by `cls` when set).
export function spacingClass(a: Atom): SpacingClass {
  if (a.cls) return a.cls;
  if (a.kind === "char") {
    if (binChars.has(a.text)) return "bin";
    if (relChars.has(a.text)) return "rel";
    if (punctChars.has(a.text)) return "punct";
    if (openChars.has(a.text)) return "open";
    if (closeChars.has(a.text)) return "close";
    return "ord";
  }
  if (a.kind === "cmd") {
    if (relCmds.has(a.name)) return "rel";
    if (binCmds.has(a.name)) return "bin";
    if (opCmds.has(a.name)) return "op";
    return "ord";
  }
  return a.kind === "delim" ? "inner" : "ord";
}

const relationCmds = new Set(("le leq ge geq ne neq equiv approx sim simeq cong propto subset subseteq supset supseteq in notin ni to " +
  "rightarrow leftarrow longrightarrow longleftarrow Rightarrow Leftarrow Longrightarrow Longleftarrow leftrightarrow " +
  "Leftrightarrow iff implies impliedby mapsto ll gg prec succ preceq succeq mid parallel perp models vdash coloneqq eqqcolon").split(" "));
/// The extensible arrows, which take an optional argument below and one above
/// (all the renderer draws, `\xtwoheadrightarrow` and the harpoons included).
export const extensibleArrows = new Set([
  ..."xrightarrow xleftarrow xRightarrow xLeftarrow xleftrightarrow xLeftrightarrow xmapsto xhookrightarrow xhookleftarrow xlongequal".split(" "),
  ...katexExtensibleArrows,
]);
const firstArgBase = new Set("underbrace overbrace underbracket overbracket underline overline".split(" "));
const operatorCmds = new Set("pm mp times div cdot cup cap oplus otimes odot wedge vee setminus circ ast".split(" "));

/// Bodies of user macros without arguments, by name; the relation reading of
/// each is cached by name and body.
export interface RelationContext { macroBody?(name: string): string | undefined; parse?(text: string): Cell }
const relationCache = new Map<string, boolean>();

/// Whether an atom is a relation (for line breaking and joining).
export function isRelation(a: Atom, ctx: RelationContext = {}): boolean {
  if (a.kind === "char") return a.text === "=" || a.text === "<" || a.text === ">" || spacingClass(a) === "rel";
  if (a.kind === "cmd") {
    if (relationCmds.has(a.name) || spacingClass(a) === "rel") return true;
    const body = ctx.macroBody?.(a.name);
    if (body !== undefined && ctx.parse) {
      const key = a.name + "\u0000" + body;
      let r = relationCache.get(key);
      if (r === undefined) {
        relationCache.set(key, false); // guards against a macro that uses itself
        const cell = ctx.parse(body);
        r = cell.atoms.length === 1 && isRelation(cell.atoms[0], ctx);
        relationCache.set(key, r);
      }
      return r;
    }
    return false;
  }
  if (a.cls === "rel") return true;
  if (a.kind === "macro") {
    if (extensibleArrows.has(a.name)) return true;
    let base: Cell | undefined;
    if (a.name === "underset" || a.name === "overset" || a.name === "stackrel") base = a.args[1];
    else if (firstArgBase.has(a.name)) base = a.args[0];
    return !!base && base.atoms.length === 1 && isRelation(base.atoms[0], ctx);
  }
  if (a.kind === "script") return a.nuc.atoms.length === 1 && isRelation(a.nuc.atoms[0], ctx);
  return false;
}

/// Whether an atom is a binary operator (for line breaking).
export function isOperator(a: Atom): boolean {
  if (a.kind === "char") return a.text === "+" || a.text === "-" || a.text === "*";
  return a.kind === "cmd" && operatorCmds.has(a.name);
}

/// The spacing commands a line may break at.
export function isBreakableSpace(a: Atom): boolean {
  return a.kind === "cmd" && (a.name === "quad" || a.name === "qquad" || a.name === "," || a.name === ":" || a.name === ";");
}

/// The environments that hold lines of one formula rather than a matrix.
export const lineEnvironments = new Set(["aligned", "gathered", "align", "align*", "gather", "gather*", "eqnarray", "split", "displaylines"]);
/// Commands whose single argument is prose.
export const textCommands = new Set("text textrm textbf textit operatorname mathrm mbox textnormal textsf texttt textup textmd textsl textsc emph hbox".split(" "));
// Besides the text commands, the renderer's commands whose one argument it
// reads as text (`\fbox`, `\rlap`, `\llap`, `\clap`): `$x$` there is mathematics.
const textArgCommands = new Set(katexTextArgCommands);
/// Whether the argument of macro `name` is prose: the text commands,
/// `operatorname*`, and the commands the renderer reads a text argument for.
export function takesProse(name: string): boolean {
  return textCommands.has(name) || name === "operatorname*" || textArgCommands.has(name);
}
/// Sizing commands: big, Big, bigg, Bigg with an optional l, r or m, and middle.
export function isSizingName(name: string): boolean { return /^(?:[bB]igg?[lrm]?|middle)$/.test(name); }

/// Whether an atom is an array holding lines of one formula.
export function isLineArray(a: Atom | null | undefined): a is ArrayAtom { return !!a && a.kind === "array" && lineEnvironments.has(a.env); }

/// The empty cells inside an atom, in document order.
export function emptyCellsOf(a: Atom): Cell[] {
  const out: Cell[] = [];
  for (const c of childCells(a)) for (const d of allCells(c)) if (!d.atoms.length) out.push(d);
  return out;
}

/// The row and column of `cell` in array `a`, or [-1, -1].
export function rowOf(a: ArrayAtom, cell: Cell): [number, number] {
  for (let r = 0; r < a.rows.length; r++) {
    const k = a.rows[r].indexOf(cell);
    if (k >= 0) return [r, k];
  }
  return [-1, -1];
}
