// Arrays: rows and columns added, removed, copied and moved; stepping
// between cells while a grid is typed; their column arguments kept in step.
import {
  type ArrayAtom, type Cell, type Point, arrayAtom, insertAtoms, lineEnvironments, makeCell, removeAtoms, rowOf,
} from "./atoms";
import { type EditorCore, type OpResult, withMember } from "./formulaCore";
import { isRelationAtom, parseAtoms } from "./parse";
import { enclosingArrayCell, raiseTo } from "./selection";
import { writeAtoms } from "./write";

/// Enter with Control: a new row split at the caret (the formula becomes an
/// `aligned` array first when it is not one yet).
export function addRow(ed: EditorCore, withRelation: boolean): void {
  let arrCell = enclosingArrayCell(ed);
  if (!arrCell) {
    if (!ed.display) return;
    const root = ed.root;
    const atoms = removeAtoms(root, 0, root.atoms.length);
    const caretAt = ed.focus.cell === root ? ed.focus.index : atoms.length;
    const k = atoms.findIndex((x) => isRelationAtom(x, ed.macros));
    const a = arrayAtom("aligned", 1, k >= 0 || withRelation ? 2 : 1);
    let focus: Point;
    if (k >= 0) {
      insertAtoms(a.rows[0][0], 0, atoms.slice(0, k));
      insertAtoms(a.rows[0][1], 0, atoms.slice(k));
      focus = caretAt <= k ? { cell: a.rows[0][0], index: caretAt } : { cell: a.rows[0][1], index: caretAt - k };
    } else {
      const target = withRelation ? a.rows[0][1] : a.rows[0][0];
      insertAtoms(target, 0, atoms);
      focus = { cell: target, index: caretAt };
    }
    ed.setPoints(focus, ed.anchor);
    insertAtoms(root, 0, [a]);
    arrCell = focus.cell;
  }
  const a = arrCell.owner as ArrayAtom;
  const [r, k] = rowOf(a, arrCell);
  // The caret's place, raised to the array cell.
  let index = ed.focus.index;
  if (ed.focus.cell !== arrCell) index = raiseTo(ed.focus, arrCell, false);
  const row = a.rows[r];
  const fresh = row.map(() => makeCell("cell", a));
  insertAtoms(fresh[k], 0, removeAtoms(arrCell, index, arrCell.atoms.length));
  for (let j = k + 1; j < row.length; j++) insertAtoms(fresh[j], 0, removeAtoms(row[j], 0, row[j].atoms.length));
  a.rows.splice(r + 1, 0, fresh);
  // The row's own break, with its spacing, now ends the second half.
  spliceGaps(a, r, 0, 1);
  if (a.hlines) a.hlines = a.hlines.map((h) => (h > r ? h + 1 : h));
  ed.collapse({ cell: fresh[k], index: 0 });
}

// Keeps the row spacings with their rows when rows are removed or inserted at `at`.
function spliceGaps(a: ArrayAtom, at: number, remove: number, insert: number): void {
  if (!a.gaps) return;
  a.gaps.splice(at, remove, ...Array<undefined>(insert).fill(undefined));
  if (!a.gaps.some((g) => g !== undefined)) delete a.gaps;
}

/// A row or column operation on the array around the caret; false when
/// it does not apply. The rule commands toggle their rule; with `rule` they
/// only add it ("on") or only take it away ("off"), and do not apply when
/// it already stands so.
export function table(ed: EditorCore, command: string, rule?: "on" | "off"): boolean {
  const cell = enclosingArrayCell(ed);
  if (!cell) return false;
  const a = cell.owner as ArrayAtom;
  const [r, k] = rowOf(a, cell);
  const n = a.rows[0].length;
  const fresh = () => makeCell("cell", a);
  const go = (rr: number, kk: number) => {
    const row = a.rows[Math.max(0, Math.min(rr, a.rows.length - 1))];
    ed.collapse({ cell: row[Math.max(0, Math.min(kk, row.length - 1))], index: 0 });
    return true;
  };
  const copyCell = (c: Cell) => makeCell("cell", a, parseAtoms(writeAtoms(c.atoms), ed.macros));
  const shiftRules = (at: number, by: number) => { if (a.hlines) a.hlines = a.hlines.map((h) => (h >= at ? h + by : h)); };
  const swap = <T>(xs: T[], i: number, j: number) => { [xs[i], xs[j]] = [xs[j], xs[i]]; };
  const cols = () => columnSpec(a.arg ?? "");
  switch (command) {
    case "addRowAfter": case "addRowBefore": {
      const at = command === "addRowAfter" ? r + 1 : r;
      a.rows.splice(at, 0, Array.from({ length: n }, fresh));
      spliceGaps(a, at, 0, 1);
      shiftRules(command === "addRowAfter" ? r + 1 : r + 1, 1);
      return go(at, k);
    }
    case "addColumnAfter": case "addColumnBefore": {
      const at = command === "addColumnAfter" ? k + 1 : k;
      for (const row of a.rows) row.splice(Math.min(at, row.length), 0, fresh());
      fixColumnArg(a);
      return go(r, at);
    }
    case "removeRow":
      if (a.rows.length < 2) return false;
      a.rows.splice(r, 1);
      spliceGaps(a, r, 1, 0);
      if (a.hlines) a.hlines = a.hlines.filter((h) => h !== r + 1 || r + 1 <= a.rows.length).map((h) => (h > r ? h - 1 : h));
      return go(r, 0);
    case "removeColumn":
      if (n < 2) return false;
      for (const row of a.rows) {
        if (row.length > k) row.splice(k, 1);
        if (!row.length) row.push(fresh()); // a short row keeps one cell
      }
      fixColumnArg(a);
      return go(r, k);
    case "copyRow":
      a.rows.splice(r + 1, 0, a.rows[r].map(copyCell));
      spliceGaps(a, r + 1, 0, 1);
      return go(r + 1, k);
    case "copyColumn":
      for (const row of a.rows) if (row[k]) row.splice(k + 1, 0, copyCell(row[k]));
      fixColumnArg(a);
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
      const index = ed.focus.cell === cell ? ed.focus.index : raiseTo(ed.focus, cell, false);
      insertAtoms(next, 0, removeAtoms(cell, index, cell.atoms.length));
      ed.collapse({ cell: next, index: 0 });
      return true;
    }
    case "hlineAbove": case "hlineBelow": {
      const at = command === "hlineAbove" ? r : r + 1;
      const hl = a.hlines ?? [];
      if (rule !== undefined && hl.includes(at) === (rule === "on")) return false;
      a.hlines = hl.includes(at) ? hl.filter((h) => h !== at) : [...hl, at].sort((x, y) => x - y);
      if (!a.hlines.length) delete a.hlines;
      return true;
    }
    case "vlineLeft": case "vlineRight": case "alignLeft": case "alignCenter": case "alignRight": {
      if (a.env !== "array" && a.env !== "subarray") return false;
      const columns = cols();
      while (columns.letters.length < n) { columns.letters.push("c"); columns.rules.push(0); }
      const boundary = command === "vlineLeft" ? k : k + 1;
      if (command === "vlineLeft" || command === "vlineRight") {
        if (rule !== undefined && !!columns.rules[boundary] === (rule === "on")) return false;
        columns.rules[boundary] = columns.rules[boundary] ? 0 : 1;
      }
      else columns.letters[k] = command === "alignLeft" ? "l" : command === "alignCenter" ? "c" : "r";
      a.arg = writeColumnSpec(columns);
      return true;
    }
  }
  return false;
}

/// `&` in an array cell: the next cell of the row, or a new column.
export function cellStep(ed: EditorCore): void {
  const cell = ed.focus.cell;
  const a = cell.owner as ArrayAtom;
  const [r, k] = rowOf(a, cell);
  ed.setTyping({ latexGrids: withMember(ed.typingState.latexGrids, a) });
  if (k + 1 >= a.rows[r].length) {
    for (const row of a.rows) row.push(makeCell("cell", a));
    fixColumnArg(a);
  }
  ed.collapse({ cell: a.rows[r][k + 1], index: 0 });
}

/// `\\` in a typed grid: the first cell of the next row (added at the end).
export function rowStep(ed: EditorCore): void {
  const cell = ed.focus.cell;
  const a = cell.owner as ArrayAtom;
  const [r] = rowOf(a, cell);
  if (r + 1 >= a.rows.length) a.rows.push(a.rows[0].map(() => makeCell("cell", a)));
  ed.collapse({ cell: a.rows[r + 1][0], index: 0 });
}

/// Brings a column argument in step with the number of columns.
export function fixColumnArg(a: ArrayAtom): void {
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

/// Delete at the edge of an array cell: back to the cell before, or the
/// next cell or row joined in; null when the array does not take it.
export function gridEdge(ed: EditorCore, a: ArrayAtom, cell: Cell, direction: number): OpResult | null {
  const [r, k] = rowOf(a, cell);
  const row = a.rows[r];
  if (direction < 0) {
    if (!lineEnvironments.has(a.env)) return null;
    let target: Cell | null = null;
    if (k > 0 && !(k === 1 && !row[0].atoms.length)) target = row[k - 1];
    else if (r > 0) target = a.rows[r - 1][a.rows[r - 1].length - 1];
    if (!target) return "out-backward";
    ed.collapse({ cell: target, index: target.atoms.length });
    return "handled";
  }
  if (row.every((c) => !c.atoms.length) && r < a.rows.length - 1) {
    a.rows.splice(r, 1);
    spliceGaps(a, r, 1, 0);
    ed.collapse({ cell: a.rows[r][0], index: 0 });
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
    spliceGaps(a, r, 1, 0);
    if (a.hlines) a.hlines = a.hlines.filter((h) => h !== r + 1).map((h) => (h > r + 1 ? h - 1 : h));
  }
  return "handled";
}

/// Whether the text holds `\\` or `&` outside groups and is not one whole environment.
export function splitsIntoGrid(text: string): boolean {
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
