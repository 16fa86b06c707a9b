// Replacing a part of a tree by what it prints as: the algebra system's
// identity of expressions is their printed form, so this walk needs the
// printer, which itself needs only the tree's type.

import { mapChildren, rebuild, type MathExpr } from "./mathExpr";
import { printMath } from "./printMath";

/// The tree with every subtree that prints as `target` replaced; a node is
/// compared before its parts are visited, so a match is replaced whole.
export function replaceSubexpression(e: MathExpr, target: MathExpr, replacement: MathExpr): MathExpr {
  const wanted = printMath(target);
  return rebuild(e, (n, again) => (printMath(n) === wanted ? replacement : mapChildren(n, again)));
}

