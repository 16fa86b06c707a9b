// Typing that reads as TeX reads: after a typed `^` or `_`, and in each
// argument of a command typed by name, one character or one command (with
// its own arguments) fills the cell and the caret goes on, to the next
// argument or out of the structure, unless `{` opens a group that `}`
// closes. So keys and pasted text give the same formula: `x^2+1` is
// x^{2}+1, `\frac12` is \frac{1}{2}, `\sqrt2x` is \sqrt{2}x.
//
// Cells reached otherwise (an arrow, a click, a palette, Alt+M e) keep the
// caret until space or an arrow takes it out, as before. The state is
// dropped as soon as the caret is somewhere typing did not leave it.
import { type Cell, childCells, indexOfAtom, samePoint } from "./atoms";
import { type EditorCore, withMember, withoutMember } from "./formulaCore";

const none: ReadonlySet<Cell> = new Set();

/// Whether the TeX arguments still hold: the caret is where typing left it.
export function texCurrent(ed: EditorCore): boolean {
  const at = ed.typingState.texAt;
  return at !== null && samePoint(at, ed.focus);
}

/// Forgets the TeX arguments when the caret moved since typing left it.
export function dropStaleTex(ed: EditorCore): void {
  if (ed.typingState.texArguments.size && !texCurrent(ed)) ed.setTyping({ texArguments: none, texAt: null });
}

/// Remembers where typing left the caret (after each typed key).
export function markTex(ed: EditorCore): void {
  if (ed.typingState.texArguments.size) ed.setTyping({ texAt: ed.focus });
  else if (ed.typingState.texAt) ed.setTyping({ texAt: null });
}

/// Whether `cell` is a TeX argument that the user has not braced.
function unbracedArgument(ed: EditorCore, cell: Cell): boolean {
  return ed.typingState.texArguments.has(cell) && !ed.typingState.braced.has(cell);
}

/// Whether the caret cell waits for the one character or command that
/// fills it (a TeX argument, still empty, not opened with `{`).
export function awaitsToken(ed: EditorCore): boolean {
  const cell = ed.focus.cell;
  return cell.atoms.length === 0 && unbracedArgument(ed, cell);
}

/// Whether the caret cell is a TeX argument (braced or not).
export function isTexArgument(ed: EditorCore, cell: Cell = ed.focus.cell): boolean {
  return ed.typingState.texArguments.has(cell);
}

/// Makes `cell` a TeX argument.
export function awaitArgument(ed: EditorCore, cell: Cell): void {
  ed.setTyping({ texArguments: withMember(ed.typingState.texArguments, cell), texAt: ed.focus });
}

/// The argument `cell` is complete: the caret goes to the next empty
/// argument of its owner (which then waits in turn) or after the owner;
/// when the owner itself filled an unbraced argument, that one is complete
/// too.
export function argumentDone(ed: EditorCore, cell: Cell): void {
  ed.setTyping({
    texArguments: withoutMember(ed.typingState.texArguments, cell),
    braced: withoutMember(ed.typingState.braced, cell),
  });
  const owner = cell.owner;
  if (!owner || !owner.parent) return;
  if (owner.kind !== "script") {
    const kids = childCells(owner);
    const next = kids.slice(kids.indexOf(cell) + 1).find((c) => c.atoms.length === 0);
    if (next) {
      ed.collapse({ cell: next, index: 0 });
      awaitArgument(ed, next);
      return;
    }
  }
  const outer = owner.parent;
  ed.collapse({ cell: outer, index: indexOfAtom(owner) + 1 });
  if (unbracedArgument(ed, outer)) argumentDone(ed, outer);
  else markTex(ed);
}

/// After a command was put in: when it filled an unbraced argument and
/// needs nothing more (the caret is beside it in that cell), the argument
/// is complete.
export function settleCommand(ed: EditorCore): void {
  const cell = ed.focus.cell;
  if (cell.atoms.length > 0 && unbracedArgument(ed, cell)) argumentDone(ed, cell);
}
