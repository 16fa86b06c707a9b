// Structure edits: taking out and putting in atoms, scripts, fractions and
// roots around a selection, deleting and dissolving structures, and LaTeX
// inserted at the caret.
import {
  type Atom, type Cell, type MacroAtom, type ScriptAtom, childCells, delimAtom, emptyCellsOf, fracAtom, hasChildren,
  indexOfAtom, insertAtoms, makeCell, removeAtoms, rowOf, samePoint, scriptAtom, sqrtAtom,
} from "./atoms";
import { selectAtom } from "./caret";
import { type EditorCore, type OpResult, putAtoms, select } from "./formulaCore";
import { fixColumnArg, gridEdge, splitGrid, splitsIntoGrid } from "./grids";
import { endOfLineBefore, joinLines, lineTextStart, unbreakChain } from "./lines";
import { delimText, parseAtoms } from "./parse";
import { enclosingArrayCell, selection } from "./selection";
import { isProse } from "./tidy";

/// The closing partner of each opening delimiter.
export const partners: Record<string, string> = {
  "(": ")", "[": "]", "\\{": "\\}", "\\langle": "\\rangle", "\\lVert": "\\rVert", "\\lvert": "\\rvert", "|": "|", "\\|": "\\|",
  "\\lfloor": "\\rfloor", "\\lceil": "\\rceil", "\\lgroup": "\\rgroup", "\\lmoustache": "\\rmoustache", "/": "\\backslash",
  "\\uparrow": "\\downarrow", "\\Uparrow": "\\Downarrow", "\\updownarrow": "\\updownarrow", "\\Updownarrow": "\\Updownarrow",
  "\\Vert": "\\Vert", "\\vert": "\\vert", "<": ">", ".": ".",
};

/// Removes the selection; with `keep` its atoms are returned in a detached cell.
export function eraseSelection(ed: EditorCore, keep = false): Cell | null {
  const sel = selection(ed);
  if (sel.type === "caret") return null;
  const kept = makeCell("body");
  if (sel.type === "run") {
    const atoms = removeAtoms(sel.cell, sel.from, sel.to);
    if (keep) insertAtoms(kept, 0, atoms);
    ed.collapse({ cell: sel.cell, index: sel.from });
  } else if (sel.type === "cells") {
    for (const c of sel.cells) {
      const atoms = removeAtoms(c, 0, c.atoms.length);
      if (keep) insertAtoms(kept, kept.atoms.length, atoms);
    }
    ed.collapse({ cell: sel.cells[0], index: 0 });
  } else {
    joinMadeLines(ed);
    return eraseSelection(ed, keep);
  }
  return keep ? kept : null;
}

/// Removes the selection and returns its atoms in a detached cell, or null.
export function takeSelection(ed: EditorCore): Cell | null {
  if (samePoint(ed.anchor, ed.focus)) return null;
  const kept = eraseSelection(ed, true);
  return kept && kept.atoms.length ? kept : null;
}

function takeOrErase(ed: EditorCore, keep: boolean): Cell | null {
  if (keep) return takeSelection(ed);
  eraseSelection(ed, false);
  return null;
}

/// Joins lines the automatic breaker made, so that an edit acts on one
/// line: through the surface's joiner when it has one, else as a chain or
/// as statements.
export function joinMadeLines(ed: EditorCore): void {
  const { cell, index } = ed.focus;
  // Before or after a continuation line's own quad, the caret stands at
  // the line's start: between the line before and the line's text.
  const start = lineTextStart(ed, cell);
  const atStart = start > 0 && index <= start;
  const after = cell.atoms[atStart ? start : index], before = atStart ? endOfLineBefore(ed, cell) : cell.atoms[index - 1];
  if (ed.hooks.rejoinLines) ed.hooks.rejoinLines();
  else if (!unbreakChain(ed)) joinLines(ed, true);
  ed.setMadeLines(false);
  // The caret stays beside the atom it was beside.
  if (after?.parent) ed.collapse({ cell: after.parent, index: indexOfAtom(after) });
  else if (before?.parent) ed.collapse({ cell: before.parent, index: indexOfAtom(before) + 1 });
}

/// Opens (or enters) a superscript or subscript at the caret.
export function script(ed: EditorCore, which: "sup" | "sub", point = ed.focus): void {
  const kept = ed.typingState.pending;
  ed.setTyping({ pending: null });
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
  ed.collapse({ cell: s[which]!, index: 0 });
}

/// Wraps the selection (or nothing) in a fraction or a root.
export function wrap(ed: EditorCore, kind: "frac" | "sqrt"): void {
  const kept = takeSelection(ed);
  const atoms = kept ? removeAtoms(kept, 0, kept.atoms.length) : [];
  const a = kind === "frac" ? fracAtom(atoms) : sqrtAtom(atoms);
  putAtoms(ed, [a]);
  if (a.kind === "frac") ed.collapse({ cell: atoms.length ? a.den : a.num, index: 0 });
  else ed.collapse({ cell: a.body, index: a.body.atoms.length });
}

/// Puts the selection into `\text{}` (`\ensuremath{}` inside prose).
export function insertScope(ed: EditorCore): void {
  const inProse = isProse(ed.focus.cell);
  const kept = takeSelection(ed);
  const m = parseAtoms(inProse ? "\\ensuremath{}" : "\\text{}", ed.macros)[0] as MacroAtom;
  const atoms = kept ? removeAtoms(kept, 0, kept.atoms.length) : [];
  insertAtoms(m.args[0], 0, atoms);
  putAtoms(ed, [m]);
  // Tidying may have dissolved the one structure (a script with empty parts).
  const inner = atoms.length === 1 && atoms[0].parent ? emptyCellsOf(atoms[0])[0] : undefined;
  ed.collapse(inner ? { cell: inner, index: 0 } : { cell: m.args[0], index: m.args[0].atoms.length });
}

/// A typed closer pairs with the nearest unmatched opener before it in the caret cell.
export function pairAtCaret(ed: EditorCore): void {
  const { cell, index } = ed.focus;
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
      ed.collapse({ cell, index: j + 1 });
      return;
    }
  }
}

/// Backspace (-1) or Delete (1).
export function deleteAtCaret(ed: EditorCore, direction: number): OpResult {
  if (ed.typingState.confirming && !samePoint(ed.anchor, ed.focus)) {
    ed.setTyping({ confirming: false });
    eraseSelection(ed, false);
    return "handled";
  }
  if (!samePoint(ed.anchor, ed.focus)) { eraseSelection(ed, false); return "handled"; }
  const { cell, index } = ed.focus;
  const back = direction < 0;
  const j = back ? index - 1 : index;
  const a = cell.atoms[j];
  if (!a) return dissolve(ed, direction);
  if (back) {
    const next = cell.atoms[index];
    const o = delimText(a), c = delimText(next);
    if (o !== null && c !== null && partners[o] === c && o !== ".") {
      removeAtoms(cell, index - 1, index + 1);
      ed.collapse({ cell, index: index - 1 });
      return "handled";
    }
  }
  if (a.kind === "delim" && !a.sized) {
    const body = removeAtoms(a.body, 0, a.body.atoms.length);
    removeAtoms(cell, j, j + 1);
    const parts = [...parseAtoms(a.left, ed.macros), ...body, ...parseAtoms(a.right, ed.macros)];
    insertAtoms(cell, j, parts);
    ed.collapse({ cell, index: back ? j + parts.length : j });
    return deleteAtCaret(ed, direction);
  }
  if (hasChildren(a)) {
    select(ed, cell, j, j + 1);
    ed.setTyping({ confirming: true });
    return "handled";
  }
  removeAtoms(cell, j, j + 1);
  ed.collapse({ cell, index: j });
  return "handled";
}

/// Delete at the edge of a cell.
export function dissolve(ed: EditorCore, direction: number): OpResult {
  const cell = ed.focus.cell;
  const owner = cell.owner;
  if (!owner || !owner.parent) {
    if (!ed.root.atoms.length) return "delete-formula";
    return direction < 0 ? "out-backward" : "out-forward";
  }
  if (owner.kind === "array") {
    const r = gridEdge(ed, owner, cell, direction);
    if (r !== null) return r;
  }
  const kids = childCells(owner);
  if (kids.filter((c) => c.atoms.length).length > 1) {
    selectAtom(ed, owner);
    ed.setTyping({ confirming: true });
    return "handled";
  }
  const parent = owner.parent;
  const i = indexOfAtom(owner);
  const before: Atom[] = [];
  let at = i;
  for (const c of kids) {
    const atoms = removeAtoms(c, 0, c.atoms.length);
    if (c === cell) at = i + before.length + ed.focus.index;
    before.push(...atoms);
  }
  removeAtoms(parent, i, i + 1);
  insertAtoms(parent, i, before);
  ed.collapse({ cell: parent, index: at });
  return "handled";
}

/// Replaces the nearest enclosing macro `name` (or one beside the caret) by argument `argIndex`.
export function dissolveNamed(ed: EditorCore, name: string, argIndex: number): boolean {
  let target: MacroAtom | null = null;
  for (let c: Cell | null = ed.focus.cell; c && c.owner; c = c.owner.parent) {
    if (c.owner.kind === "macro" && c.owner.name === name) { target = c.owner; break; }
  }
  if (!target) {
    const { cell, index } = ed.focus;
    for (const a of [cell.atoms[index - 1], cell.atoms[index]]) if (a?.kind === "macro" && a.name === name) { target = a; break; }
  }
  const arg = target?.args[argIndex];
  if (!target || !arg) return false;
  const parent = target.parent!;
  const i = indexOfAtom(target);
  const atoms = removeAtoms(arg, 0, arg.atoms.length);
  removeAtoms(parent, i, i + 1);
  insertAtoms(parent, i, atoms);
  ed.collapse({ cell: parent, index: i + atoms.length });
  return true;
}

/// Renames (string) or removes (null) every command through `f`.
export function renameCommands(ed: EditorCore, f: (name: string) => string | null | undefined): void {
  const visit = (cell: Cell) => {
    for (let i = 0; i < cell.atoms.length; i++) {
      const a = cell.atoms[i];
      if (a.kind === "cmd") {
        const to = f(a.name);
        if (to === null) {
          removeAtoms(cell, i, i + 1);
          const shift = (p: typeof ed.focus) => (p.cell === cell && p.index > i ? { cell, index: p.index - 1 } : p);
          ed.setPoints(shift(ed.focus), shift(ed.anchor));
          i--;
        } else if (to !== undefined) a.name = to;
      }
      for (const c of childCells(a)) visit(c);
    }
  };
  visit(ed.root);
}

/// Inserts LaTeX at the caret, replacing the selection (kept into the first
/// empty cell when `around`).
export function insertLatex(ed: EditorCore, text: string, around = true): void {
  if (splitsIntoGrid(text)) { pasteGrid(ed, text, around); return; }
  const kept = takeOrErase(ed, around);
  if (text.includes("#?") && insertAroundHole(ed, text, kept)) return;
  const atoms = parseAtoms(text.replace(/#\?/g, "\\placeholder{}"), ed.macros);
  const { cell, index } = ed.focus;
  insertAtoms(cell, index, atoms);
  ed.collapse({ cell, index: index + atoms.length });
  const empties = atoms.flatMap((a) => emptyCellsOf(a));
  if (kept && kept.atoms.length) {
    const moved = removeAtoms(kept, 0, kept.atoms.length);
    if (empties[0]) insertAtoms(empties[0], 0, moved);
    else { insertAtoms(cell, index + atoms.length, moved); ed.collapse({ cell, index: index + atoms.length + moved.length }); }
  }
  const next = atoms.flatMap((a) => emptyCellsOf(a))[0];
  if (next) ed.collapse({ cell: next, index: 0 });
  const last = atoms[atoms.length - 1];
  if (last?.kind === "char" && (last.text === ")" || last.text === "]" || last.text === "|") &&
      ed.focus.cell === cell && cell.atoms[ed.focus.index - 1] === last) pairAtCaret(ed);
}

// A mark no formula holds, standing for the hole while it is read.
const holeMark = "\uE000";

// LaTeX whose first `#?` stands between its atoms rather than in a cell
// of one (`\bigl(#?\bigr)`): the selection goes there, or the caret when
// there is none. False when the hole is in a cell, which the caller fills.
function insertAroundHole(ed: EditorCore, text: string, kept: Cell | null): boolean {
  const atoms = parseAtoms(text.replace("#?", holeMark).replace(/#\?/g, "\\placeholder{}"), ed.macros);
  const hole = atoms.findIndex((a) => a.kind === "char" && a.text === holeMark);
  if (hole < 0) return false;
  atoms.splice(hole, 1);
  const { cell, index } = ed.focus;
  insertAtoms(cell, index, atoms);
  const moved = kept && kept.atoms.length ? removeAtoms(kept, 0, kept.atoms.length) : [];
  insertAtoms(cell, index + hole, moved);
  ed.collapse({ cell, index: moved.length ? index + atoms.length + moved.length : index + hole });
  return true;
}

/// Pastes rows and cells: into the caret's array from its cell, else joined into one line.
export function pasteGrid(ed: EditorCore, text: string, around = false): void {
  takeOrErase(ed, around);
  const rows = splitGrid(text);
  const arrCell = enclosingArrayCell(ed);
  if (arrCell && arrCell === ed.focus.cell) {
    const a = arrCell.owner as Atom & { kind: "array" };
    const [r0, k0] = rowOf(a, arrCell);
    const start = ed.focus;
    rows.forEach((row, dr) => {
      const r = r0 + dr;
      while (a.rows.length <= r) a.rows.push(a.rows[0].map(() => makeCell("cell", a)));
      row.forEach((tex, dk) => {
        const k = k0 + dk;
        if (a.rows[r].length <= k) for (const rr of a.rows) while (rr.length <= k) rr.push(makeCell("cell", a));
        const c = a.rows[r][k];
        const atoms = parseAtoms(tex, ed.macros);
        insertAtoms(c, dr === 0 && dk === 0 ? start.index : c.atoms.length, atoms);
      });
    });
    fixColumnArg(a);
    ed.collapse({ cell: arrCell, index: arrCell.atoms.length });
    return;
  }
  const joined = rows.map((row) => row.join(" ")).join(" ").replace(/\\right\.\s*\\left\./g, "");
  insertLatex(ed, joined, false);
}
