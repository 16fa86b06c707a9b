// Multiplying brackets out.

import { ONE, add, div, fn, mul, neg, pow, treeSize, type MathExpr } from "./mathExpr";
import { printMath } from "./printMath";
import { WorkBudget, withinBudget, type OutOfWork } from "./budget";
import { numericValue } from "./numbers";
import { simplifyWithin } from "./simplify";

/// A product is multiplied out only while it has at most this many terms.
export const MAX_EXPANDED_PRODUCTS = 256;
/// The highest whole power of a sum that is multiplied out.
export const MAX_EXPANDED_POWER = 6;

/// The product of `factors` multiplied out term by term, or undefined when
/// it would have more than `MAX_EXPANDED_PRODUCTS` terms.
function multiplyOut(factors: readonly MathExpr[], budget: WorkBudget): MathExpr | undefined {
  let products: MathExpr[][] = [[]];
  for (const f of factors) {
    const terms = f.kind === "add" ? f.terms : [f];
    if (products.length * terms.length > MAX_EXPANDED_PRODUCTS) return undefined;
    const next: MathExpr[][] = [];
    for (const p of products) {
      for (const t of terms) {
        // Shared subtrees are cheap to build but not to print or evaluate:
        // the charge is the size of the product written out.
        budget.spend(p.length + treeSize(t));
        next.push(t.kind === "mul" ? [...p, ...t.factors] : [...p, t]);
      }
    }
    products = next;
  }
  const terms = products.map((p) => (p.length === 0 ? ONE : p.length === 1 ? p[0] : mul(p)));
  return terms.length === 1 ? terms[0] : add(terms);
}

/// Whether a simplified part still is a fraction (a negated one included).
function isFraction(e: MathExpr): boolean {
  return e.kind === "div" || (e.kind === "neg" && e.of.kind === "div");
}

/// Expansion, throwing when the budget runs out.
/// @internal for the algebra system's own modules, inside `withinBudget`.
export function expandWithin(e: MathExpr, budget: WorkBudget): MathExpr {
  budget.spend();
  const x = (part: MathExpr): MathExpr => expandWithin(part, budget);
  switch (e.kind) {
    case "add": {
      const terms: MathExpr[] = [];
      for (const t of e.terms.map(x)) {
        if (t.kind === "add") terms.push(...t.terms);
        else terms.push(t);
      }
      return add(terms);
    }
    case "neg": {
      const of = x(e.of);
      return of.kind === "add" ? add(of.terms.map((t) => neg(t))) : neg(of);
    }
    case "mul": {
      const factors = e.factors.map(x);
      return multiplyOut(factors, budget) ?? mul(factors);
    }
    case "pow": {
      const base = x(e.base);
      const exponent = x(e.exponent);
      const n = numericValue(exponent);
      if (base.kind === "add" && n !== undefined && Number.isInteger(n) && n >= 0 && n <= MAX_EXPANDED_POWER) {
        if (n === 0) return ONE;
        return multiplyOut(new Array<MathExpr>(n).fill(base), budget) ?? pow(base, exponent);
      }
      if (n !== undefined && Number.isInteger(n)) {
        // A whole power of a product is the product of the powers, and of
        // a negation a sign: (7x)^5 is 16807 x^5, (-y)^2 is y^2.
        if (base.kind === "mul") {
          const powered = base.factors.map((f) => x(pow(f, exponent)));
          return multiplyOut(powered, budget) ?? mul(powered);
        }
        if (base.kind === "neg") {
          const inner = x(pow(base.of, exponent));
          if (n % 2 === 0) return inner;
          return inner.kind === "add" ? add(inner.terms.map((t) => neg(t))) : neg(inner);
        }
      }
      return pow(base, exponent);
    }
    case "div": {
      const top = x(e.top);
      if (top.kind === "add") {
        const parts = top.terms.map((t) => div(t, e.bottom));
        if (parts.some((p) => !isFraction(simplifyWithin(p, budget)))) return add(parts);
      }
      return div(top, e.bottom);
    }
    case "fn": return fn(e.name, x(e.arg));
    default: return e;
  }
}

/// The tree with brackets multiplied out: sums of products term by term (a
/// product of more than `MAX_EXPANDED_PRODUCTS` terms is left whole),
/// whole powers of sums up to `MAX_EXPANDED_POWER`, negated sums, and a
/// fraction over a sum split when one of its parts stops being a fraction.
/// Answers the out-of-work value when `budget` runs out.
export function expandMath(expr: MathExpr, budget: WorkBudget = new WorkBudget()): MathExpr | OutOfWork {
  return withinBudget(budget, () => expandWithin(expr, budget));
}

/// Whether multiplying out changes nothing: the simplified expansion prints
/// as the simplified tree. Answers the out-of-work value when `budget` runs
/// out.
export function isMultipliedOut(expr: MathExpr, budget: WorkBudget = new WorkBudget()): boolean | OutOfWork {
  return withinBudget(budget, () =>
    printMath(simplifyWithin(expandWithin(expr, budget), budget)) === printMath(simplifyWithin(expr, budget)));
}
