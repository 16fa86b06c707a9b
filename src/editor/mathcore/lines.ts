// Line operations on a displayed formula: breaking a line at a point and
// joining lines again. Deciding where to break needs the drawing and is the
// line breaker's; these only change the tree.
import {
  type ArrayAtom, type Atom, type Cell, type DelimAtom, type MacroAtom, type Point, charAtom, cmdAtom, delimAtom, indexOfAtom,
  insertAtoms, isOperator, lineEnvironments, makeCell, removeAtoms, textCommands, arrayAtom,
} from "./atoms";
import type { ParserMacros } from "./argCounts";
import type { EditorCore } from "./formulaCore";
import { addRow } from "./grids";
import { isRelationAtom, parseAtoms } from "./parse";
import { writeAtoms } from "./write";

const isQuad = (a: Atom | undefined) => a?.kind === "cmd" && (a.name === "quad" || a.name === "qquad");

/// The root's lone line array, or null.
export function lineRoot(ed: Pick<EditorCore, "root">): ArrayAtom | null {
  const a = ed.root.atoms.length === 1 ? ed.root.atoms[0] : null;
  return a?.kind === "array" && lineEnvironments.has(a.env) ? a : null;
}

// Cuts the text command holding `p` in two at `p`; the point then lies between them.
function splitText(p: Point, macros: ParserMacros): Point {
  const t = p.cell.owner as MacroAtom;
  const parent = t.parent!;
  const i = indexOfAtom(t);
  const rest = removeAtoms(p.cell, p.index, p.cell.atoms.length);
  const last = p.cell.atoms[p.cell.atoms.length - 1];
  if (last?.kind === "char" && last.text === " ") removeAtoms(p.cell, p.cell.atoms.length - 1, p.cell.atoms.length);
  const second = parseAtoms(`\\${t.name}{}`, macros)[0] as MacroAtom;
  insertAtoms(second.args[0], 0, rest);
  insertAtoms(parent, i + 1, [second]);
  return { cell: parent, index: i + 1 };
}

// Cuts the delimiter whose body holds `p` in two at `p`.
function splitDelim(p: Point): Point {
  const d = p.cell.owner as DelimAtom;
  const open = d.sized ? "." : "";
  const after = removeAtoms(d.body, p.index, d.body.atoms.length);
  const second = delimAtom(open, d.right, d.sized, after);
  d.right = open;
  const home = d.parent!;
  const script = home.owner?.kind === "script" && home.name === "nuc" && home.atoms.length === 1 ? home.owner : null;
  if (script) {
    // The script stays on the second half: the first half moves out before it.
    removeAtoms(home, 0, 1);
    insertAtoms(home, 0, [second]);
    const outer = script.parent!;
    const j = indexOfAtom(script);
    insertAtoms(outer, j, [d]);
    return { cell: outer, index: j + 1 };
  }
  const i = indexOfAtom(d);
  insertAtoms(home, i + 1, [second]);
  return { cell: home, index: i + 1 };
}

/// Breaks the line at `point`: text commands and delimiters around it are cut
/// in two, then a new row starts there; the caret stays beside its atom.
export function breakLineAt(ed: EditorCore, point: Point): void {
  besideItsAtom(ed, () => {
    let p = point;
    for (;;) {
      const o = p.cell.owner;
      if (o?.kind === "macro" && textCommands.has(o.name) && o.args.length === 1) p = splitText(p, ed.macros);
      else if (o?.kind === "delim") p = splitDelim(p);
      else break;
    }
    ed.setPoints(p);
    addRow(ed, false);
  });
}

// Runs an edit that moves atoms around the caret (new rows, quads put in
// front of a line), then puts the caret back beside the atom it stood
// before, else after: an index alone would leave it on the wrong side of
// an atom put in front of it.
function besideItsAtom(ed: EditorCore, edit: () => void): void {
  const keep = ed.focus.cell.atoms[ed.focus.index] ?? null;
  const keepBefore = ed.focus.index > 0 ? ed.focus.cell.atoms[ed.focus.index - 1] : null;
  edit();
  const back = keep ?? keepBefore;
  if (back?.parent) {
    const i = indexOfAtom(back);
    ed.collapse({ cell: back.parent, index: keep ? i : i + 1 });
  }
}

function rowsOf(ed: Pick<EditorCore, "root">): Cell[][] { return lineRoot(ed)?.rows ?? []; }
const lastCell = (row: Cell[]) => row[row.length - 1];

/// Where the text of a line starts in `cell`: after the quad that indents
/// a continuation line (joining drops it, so a caret after it stands at
/// the line's start), else at 0.
export function lineTextStart(ed: Pick<EditorCore, "root">, cell: Cell): number {
  const r = rowsOf(ed).findIndex((row) => lastCell(row) === cell);
  return r > 0 && isQuad(cell.atoms[0]) ? 1 : 0;
}

/// The last atom of the line before the continuation line whose last cell
/// is `cell`, or undefined.
export function endOfLineBefore(ed: Pick<EditorCore, "root">, cell: Cell): Atom | undefined {
  const rows = rowsOf(ed);
  const r = rows.findIndex((row) => lastCell(row) === cell);
  if (r <= 0) return undefined;
  const prev = lastCell(rows[r - 1]);
  return prev.atoms[prev.atoms.length - 1];
}
const startsWithRelation = (c: Cell, macros: ParserMacros) => {
  const first = isQuad(c.atoms[0]) ? c.atoms[1] : c.atoms[0];
  return !!first && isRelationAtom(first, macros);
};

/// Breaks at `point`, then indents by a quad every row after the first whose
/// last cell begins with neither a quad nor a relation.
export function breakStepAt(ed: EditorCore, point: Point): void {
  breakLineAt(ed, point);
  besideItsAtom(ed, () => rowsOf(ed).forEach((row, r) => {
    const c = lastCell(row);
    if (r > 0 && !isQuad(c.atoms[0]) && !(c.atoms[0] && isRelationAtom(c.atoms[0], ed.macros))) insertAtoms(c, 0, [cmdAtom("quad")]);
  }));
}

// The relation a carried copy repeats: the atom itself, the base of a
// stacked relation, else `=`.
function carriedCopy(a: Atom, macros: ParserMacros): Atom {
  if (a.kind === "macro" && ["underset", "overset", "stackrel"].includes(a.name)) return parseAtoms(writeAtoms(a.args[1].atoms), macros)[0];
  if (a.kind === "char" || a.kind === "cmd") return parseAtoms(writeAtoms([a]), macros)[0];
  return parseAtoms("=")[0];
}

// `old` are the rows that stood before the break: only new rows carry a relation.
function continuationRules(ed: EditorCore, quadRelations: boolean, old: Set<Cell[]>): void {
  const rows = rowsOf(ed);
  if (quadRelations && rows.every((row) => row.length === 2 && !row[0].atoms.length)) {
    rows.forEach((row, r) => {
      const c = lastCell(row);
      if (r > 0 && c.atoms[0] && isRelationAtom(c.atoms[0], ed.macros)) insertAtoms(c, 0, [cmdAtom("quad")]);
    });
  }
  if (lineRoot(ed)?.env !== "aligned") return;
  for (let r = 1; r < rows.length; r++) {
    if (old.has(rows[r])) continue;
    const c = lastCell(rows[r]);
    const rel = isQuad(c.atoms[0]) ? c.atoms[1] : c.atoms[0];
    if (!rel || !isRelationAtom(rel, ed.macros)) continue;
    const prev = lastCell(rows[r - 1]);
    const end = prev.atoms[prev.atoms.length - 1];
    const copy = carriedCopy(rel, ed.macros);
    if (!end || writeAtoms([end]) !== writeAtoms([copy])) insertAtoms(prev, prev.atoms.length, [copy]);
  }
}

/// Breaks before each of `atoms` (last first); with `fullWidth` the formula
/// becomes one column. Each new row that begins with a relation carries it
/// at the end of the row before.
export function breakChain(ed: EditorCore, atoms: Atom[], fullWidth: boolean): void {
  const old = new Set(rowsOf(ed));
  for (const a of [...atoms].reverse()) if (a.parent) breakLineAt(ed, { cell: a.parent, index: indexOfAtom(a) });
  besideItsAtom(ed, () => {
    if (fullWidth) toFullWidth(ed, true);
    continuationRules(ed, !fullWidth, old);
  });
}

/// A relation typed at the end of the last line starts the next line.
export function stepOnNewLine(ed: EditorCore): boolean {
  const a = lineRoot(ed);
  if (!a || a.env !== "aligned" || a.rows.length < 2) return false;
  const c = lastCell(a.rows[a.rows.length - 1]);
  const n = c.atoms.length;
  if (n < 2 || !isRelationAtom(c.atoms[n - 1], ed.macros) || isRelationAtom(c.atoms[n - 2], ed.macros)) return false;
  const old = new Set(a.rows);
  breakLineAt(ed, { cell: c, index: n - 1 });
  besideItsAtom(ed, () => continuationRules(ed, true, old));
  return true;
}

/// One column: every left cell moves to the front of its row's right cell,
/// and continuation rows beginning with a relation are indented by a quad.
export function toFullWidth(ed: EditorCore, chain = false): void {
  besideItsAtom(ed, () => fullWidthRows(ed, chain));
}

function fullWidthRows(ed: EditorCore, chain: boolean): void {
  const rows = rowsOf(ed);
  const swapFirst = chain && !rows.every((row) => !row[0].atoms.length);
  rows.forEach((row, r) => {
    if (row.length !== 2 || !row[0].atoms.length) return;
    if (swapFirst && r === 0) { row.reverse(); return; }
    const moved = removeAtoms(row[0], 0, row[0].atoms.length);
    // A continuation whose left side moves in is indented like the others,
    // so that joining knows it continues the line before.
    if (r > 0 && !isQuad(moved[0]) && !isRelationAtom(moved[0], ed.macros)) moved.unshift(cmdAtom("quad"));
    insertAtoms(row[1], 0, moved);
  });
  rows.forEach((row, r) => {
    const c = lastCell(row);
    if (r > 0 && c.atoms[0] && isRelationAtom(c.atoms[0], ed.macros)) insertAtoms(c, 0, [cmdAtom("quad")]);
  });
}

const digitLike = (a: Atom | undefined) => a?.kind === "char" && /[0-9.]/.test(a.text);

// The atoms of rows joined into one run, undoing what breaking added.
function joinRows(rows: Cell[][], macros: ParserMacros): Atom[] {
  const out: Atom[] = [];
  rows.forEach((row, r) => {
    row.forEach((c, k) => {
      const atoms = removeAtoms(c, 0, c.atoms.length);
      if (r > 0 && k === row.length - 1 && isQuad(atoms[0]) && !(digitLike(out[out.length - 1]) && digitLike(atoms[1]))) atoms.shift();
      if (r > 0 && k === row.length - 1 && atoms[0] && isRelationAtom(atoms[0], macros)) {
        const end = out[out.length - 1];
        if (end && writeAtoms([end]) === writeAtoms([carriedCopy(atoms[0], macros)])) out.pop();
      }
      // A text cut by a break joins its other half, with one blank between.
      const end = out[out.length - 1], first = atoms[0];
      if (end?.kind === "macro" && first?.kind === "macro" && end.name === first.name && textCommands.has(end.name) && r > 0 &&
          row.slice(0, k).every((x) => !x.atoms.length)) {
        insertAtoms(end.args[0], end.args[0].atoms.length, [charAtom(" "), ...removeAtoms(first.args[0], 0, first.args[0].atoms.length)]);
        atoms.shift();
      }
      out.push(...atoms);
    });
  });
  return mendDelims(out);
}

// Delimiters a break cut in two are put back together.
function mendDelims(atoms: Atom[]): Atom[] {
  const out: Atom[] = [];
  for (const a of atoms) {
    const prev = out[out.length - 1];
    const second = a.kind === "delim" ? a : a.kind === "script" && a.nuc.atoms.length === 1 && a.nuc.atoms[0].kind === "delim" ? a.nuc.atoms[0] : null;
    const open = (d: DelimAtom) => d.left === "." || d.left === "";
    const shut = (d: DelimAtom) => d.right === "." || d.right === "";
    if (prev?.kind === "delim" && second && shut(prev) && open(second) && prev.sized === second.sized) {
      const merged = delimAtom(prev.left, second.right, prev.sized, [
        ...removeAtoms(prev.body, 0, prev.body.atoms.length), ...removeAtoms(second.body, 0, second.body.atoms.length)]);
      out.pop();
      if (a.kind === "script") {
        removeAtoms(a.nuc, 0, 1);
        insertAtoms(a.nuc, 0, [merged]);
        out.push(a);
      } else out.push(merged);
      continue;
    }
    out.push(a);
  }
  return out;
}

function setRoot(ed: EditorCore, atoms: Atom[]): void {
  removeAtoms(ed.root, 0, ed.root.atoms.length);
  insertAtoms(ed.root, 0, atoms);
  ed.setMadeLines(false);
  ed.collapse({ cell: ed.root, index: ed.root.atoms.length });
}

/// Joins an `aligned` root whose rows form one chain of relations back into
/// one line; false when the rows are not such a chain.
export function unbreakChain(ed: EditorCore): boolean {
  const a = lineRoot(ed);
  if (!a || a.env !== "aligned") return false;
  const rows = a.rows;
  const chain = rows.length === 1 ? rows[0].some((c) => c.atoms.some((x) => isRelationAtom(x, ed.macros))) :
    rows.every((row, r) => row.length <= 2 && (r === 0 || (row.length === 2 && !row[0].atoms.length))) &&
    rows.slice(1).some((row) => startsWithRelation(lastCell(row), ed.macros));
  if (!chain) return false;
  setRoot(ed, joinRows(rows, ed.macros));
  return true;
}

/// Joins any line-array root: one statement becomes one line, several
/// statements one `aligned` row each.
export function joinLines(ed: EditorCore, keepCases = false): boolean {
  const a = lineRoot(ed);
  if (!a) return false;
  const statements: Cell[][][] = [];
  a.rows.forEach((row, r) => {
    const c = lastCell(row);
    const lead = row.length === 1 || !row[0].atoms.length;
    const first = c.atoms[0];
    // A row ends where its last non-empty cell ends.
    const prev = r > 0 ? ([...a.rows[r - 1]].reverse().find((x) => x.atoms.length)?.atoms ?? []) : [];
    const end = prev[prev.length - 1];
    // A row whose left side has no right side yet (a break made before its
    // relation) goes on in the next row.
    const unfinished = r > 0 && a.rows[r - 1].length > 1 && a.rows[r - 1][0].atoms.length > 0 && !lastCell(a.rows[r - 1]).atoms.length;
    const continues = r > 0 && (unfinished || (lead && !!first && (isQuad(first) || isRelationAtom(first, ed.macros) || isOperator(first))) ||
      (!!end && (isRelationAtom(end, ed.macros) || isOperator(end))));
    if (continues) statements[statements.length - 1].push(row);
    else statements.push([row]);
  });
  if (statements.length === 1) {
    const atoms = joinRows(a.rows, ed.macros).filter((x) => !(x.kind === "cmd" && (x.name === "nonumber" || x.name === "notag")));
    const firstOf = (n: string) => atoms.findIndex((x) => x.kind === "cmd" && x.name.startsWith(n + "{"));
    const keepLabel = firstOf("label"), keepTag = firstOf("tag");
    setRoot(ed, atoms.filter((x, i) => !(x.kind === "cmd" && ((x.name.startsWith("label{") && i !== keepLabel) || (x.name.startsWith("tag{") && i !== keepTag)))));
    return true;
  }
  const env = keepCases && lineEnvironments.has(a.env) ? a.env : "aligned";
  const out = arrayAtom(env, 0, 2);
  for (const st of statements) {
    const right = makeCell("cell", out, joinRows(st, ed.macros));
    out.rows.push([makeCell("cell", out), right]);
  }
  setRoot(ed, [out]);
  return true;
}
