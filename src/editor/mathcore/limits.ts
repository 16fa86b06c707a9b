// Where a big operator sets its limits: `\limits` (above and below) or
// `\nolimits` (beside it), written straight after the operator. The parser
// keeps such a word as part of the operator's name ("sum\limits").
import type { Atom, CmdAtom } from "./atoms";
import type { FormulaEditor } from "./editor";

/// The big operators whose limits can be placed.
export const bigOperators: ReadonlySet<string> = new Set([
  "sum", "prod", "coprod", "int", "iint", "iiint", "iiiint", "idotsint", "oint", "oiint", "bigcup", "bigcap", "bigsqcup",
  "biguplus", "bigvee", "bigwedge", "bigoplus", "bigotimes", "bigodot", "lim", "limsup", "liminf", "max", "min", "sup",
  "inf", "det", "gcd", "Pr", "injlim", "projlim",
]);

/// The integrals: they set their limits beside themselves by default, the
/// other big operators above and below.
export const integralOperators: ReadonlySet<string> = new Set(["int", "iint", "iiint", "iiiint", "idotsint", "oint", "oiint"]);

const placement = /\\(no)?limits$/;

/// The operator an atom is: a big operator's command, alone or as the base
/// of its scripts; null for anything else.
function operatorOf(atom: Atom | undefined): CmdAtom | null {
  let cmd: Atom | undefined = atom;
  if (atom?.kind === "script" && atom.nuc.atoms.length === 1) cmd = atom.nuc.atoms[0];
  if (cmd?.kind !== "cmd") return null;
  return bigOperators.has(cmd.name.replace(placement, "")) ? cmd : null;
}

/// Places the limits of the big operator just after the caret (the caret
/// then moves past it) or, failing that, just before it. `limits` and
/// `nolimits` write that word; without one an operator that had one loses
/// it, and one that had none gets the opposite of its default. With no big
/// operator beside the caret nothing changes. Always true.
export function placeLimits(ed: FormulaEditor, arg?: string): boolean {
  const { cell, index } = ed.focus;
  let op = operatorOf(cell.atoms[index]);
  if (op) ed.collapse({ cell, index: index + 1 });
  else op = operatorOf(cell.atoms[index - 1]);
  if (!op) return true;
  const base = op.name.replace(placement, "");
  const had = op.name !== base;
  if (arg === "limits" || arg === "nolimits") op.name = `${base}\\${arg}`;
  else op.name = had ? base : `${base}\\${integralOperators.has(base) ? "limits" : "nolimits"}`;
  return true;
}
