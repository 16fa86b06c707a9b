// Tidying after every edit: empty script parts go, prose holds only what can
// be written as prose, and prose brought into mathematics is read again.
import {
  type Atom, type Cell, type MacroAtom, type Point, cellInsideAtom, childCells, insertAtoms, removeAtoms, takesProse,
} from "./atoms";
import type { EditorCore } from "./formulaCore";
import { parseAtoms } from "./parse";

/// Characters that prose writes as escapes.
export const proseEscapes: Record<string, string> = {
  "#": "\\#", $: "\\$", "%": "\\%", "&": "\\&", _: "\\_", "{": "\\{", "}": "\\}", "\\": "\\textbackslash",
  "^": "\\textasciicircum", "~": "\\textasciitilde",
};

/// Whether a cell is prose (the argument of a text command).
export function isProse(cell: Cell): boolean {
  const o = cell.owner;
  return !!o && o.kind === "macro" && takesProse(o.name);
}

// Moves the caret ends that lie in `cell` through `place`.
function movePoints(ed: EditorCore, cell: Cell, place: (index: number) => Point): void {
  const at = (p: Point) => (p.cell === cell ? place(p.index) : p);
  ed.setPoints(at(ed.focus), at(ed.anchor));
}

// Prose holds characters, text commands and \ensuremath only: mathematics
// that was moved or typed into it goes into an \ensuremath, and special
// characters become their escapes, so that the prose is written soundly.
function tidyProse(ed: EditorCore, cell: Cell): void {
  const isText = (a: Atom) => a.kind === "char" ||
    (a.kind === "macro" && (a.name === "ensuremath" || takesProse(a.name)));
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
      run = parseAtoms("\\ensuremath{}", ed.macros)[0] as MacroAtom;
      where.set(i, { cell, index: atoms.length });
      atoms.push(run);
    } else where.set(i, { cell: run.args[0], index: run.args[0].atoms.length });
    a.parent = run.args[0];
    run.args[0].atoms.push(a);
  });
  where.set(old.length, { cell, index: atoms.length });
  for (const a of atoms) a.parent = cell;
  cell.atoms = atoms;
  movePoints(ed, cell, (index) => where.get(index) ?? { cell, index: atoms.length });
}

// A piece of prose brought into mathematics (an escape such as \'e, a raw
// ^{...} run) is read again as the mathematics it writes.
function tidyMath(ed: EditorCore, cell: Cell): void {
  for (let i = 0; i < cell.atoms.length; i++) {
    const a = cell.atoms[i];
    if (a.kind !== "char" || [...a.text].length < 2) continue;
    i += replaceAtom(ed, cell, i, parseAtoms(a.text, ed.macros)) - 1;
  }
}

// Puts `atoms` in place of atom i, the caret ends staying beside the same
// atoms; returns how many atoms came in.
function replaceAtom(ed: EditorCore, cell: Cell, i: number, atoms: Atom[]): number {
  removeAtoms(cell, i, i + 1);
  insertAtoms(cell, i, atoms);
  movePoints(ed, cell, (index) => ({ cell, index: index > i ? index + atoms.length - 1 : index }));
  return atoms.length;
}

/// Drops empty script parts that hold neither end of the selection, and
/// tidies prose and the mathematics around it.
export function tidyScripts(ed: EditorCore): void {
  const visit = (cell: Cell) => {
    for (let i = 0; i < cell.atoms.length; i++) {
      const a = cell.atoms[i];
      for (const c of childCells(a)) {
        if (c.atoms.length) c.slot = false;
        if (isProse(c)) tidyProse(ed, c);
        else tidyMath(ed, c);
        visit(c);
      }
      if (a.kind !== "script") continue;
      if (cellInsideAtom(ed.focus.cell, a) || cellInsideAtom(ed.anchor.cell, a)) continue;
      const emptyPart = (c: Cell | null) => !!c && !c.atoms.length && !c.slot;
      if (a.sup && a.sub) {
        if (emptyPart(a.sup) && a.sub.atoms.length) a.sup = null;
        else if (emptyPart(a.sub) && a.sup.atoms.length) a.sub = null;
      }
      const bare = (c: Cell | null) => !c || (!c.atoms.length && !c.slot);
      if (bare(a.sup) && bare(a.sub)) {
        i += replaceAtom(ed, cell, i, removeAtoms(a.nuc, 0, a.nuc.atoms.length)) - 1;
      }
    }
  };
  tidyMath(ed, ed.root);
  visit(ed.root);
}
