// Numeric evaluation of trees, used by the checks that every answer passes
// before it is shown and by the simplifier for functions of numbers.

import type { MathExpr } from "./mathExpr";
import type { WorkBudget } from "./budget";

/// Values of letters other than the chosen one.
export type LetterValues = ReadonlyMap<string, number> | Readonly<Record<string, number>>;

/// The product 2·3·…·n of a whole number given within 1e-9, else NaN.
/// Past 170 the product is infinite, so the loop stops there.
export function factorial(x: number): number {
  if (!Number.isFinite(x) || x < 0) return NaN;
  const n = Math.round(x);
  if (Math.abs(x - n) > 1e-9) return NaN;
  if (n > 170) return Infinity;
  let product = 1;
  for (let k = 2; k <= n; k++) product *= k;
  return product;
}

const FUNCTIONS: Readonly<Record<string, (x: number) => number>> = {
  sin: Math.sin,
  cos: Math.cos,
  tan: Math.tan,
  cot: (x) => 1 / Math.tan(x),
  sec: (x) => 1 / Math.cos(x),
  csc: (x) => 1 / Math.sin(x),
  arcsin: Math.asin,
  arccos: Math.acos,
  arctan: Math.atan,
  sinh: Math.sinh,
  cosh: Math.cosh,
  tanh: Math.tanh,
  sech: (x) => 1 / Math.cosh(x),
  ln: Math.log,
  log: Math.log,
  exp: Math.exp,
  abs: Math.abs,
  factorial,
};

/// The value of a named function at `x`; NaN for a name it does not know.
export function applyFunction(name: string, x: number): number {
  const f = FUNCTIONS[name];
  return f === undefined ? NaN : f(x);
}

function lookup(values: LetterValues | undefined, name: string): number | undefined {
  if (values === undefined) return undefined;
  if (values instanceof Map) return values.get(name);
  const record = values as Readonly<Record<string, number>>;
  return Object.prototype.hasOwnProperty.call(record, name) ? record[name] : undefined;
}

/// The raw value of a tree (NaN where a letter has no value or a node has
/// none); spends one step a node when given a budget.
/// @internal
export function valueOf(
  e: MathExpr, letter: string, value: number, others: LetterValues | undefined, budget?: WorkBudget,
): number {
  budget?.spend();
  const at = (x: MathExpr): number => valueOf(x, letter, value, others, budget);
  switch (e.kind) {
    case "num": return e.value;
    case "sym": return e.name === letter ? value : lookup(others, e.name) ?? NaN;
    case "const": return e.name === "e" ? Math.E : e.name === "\\pi" ? Math.PI : NaN;
    case "add": return e.terms.reduce((sum, t) => sum + at(t), 0);
    case "mul": return e.factors.reduce((product, f) => product * at(f), 1);
    case "div": return at(e.top) / at(e.bottom);
    case "neg": return -at(e.of);
    case "pow": return Math.pow(at(e.base), at(e.exponent));
    case "fn": return applyFunction(e.name, at(e.arg));
    case "deriv": return NaN;
  }
}

/// The value of `expr` when `letter` has `value`. `extra` is true (infinite
/// results are answered too) or the values of the other letters. A letter
/// without a value makes the result not-a-number; a result that is not a
/// number, or infinite without `extra` = true, is undefined. A letter name
/// that never occurs (such as "\0") evaluates a tree that must hold none.
export function evaluateMath(
  expr: MathExpr, letter: string, value: number, extra: boolean | LetterValues = false,
): number | undefined {
  const others = typeof extra === "boolean" ? undefined : extra;
  const result = valueOf(expr, letter, value, others);
  if (Number.isFinite(result)) return result;
  if (extra === true && !Number.isNaN(result)) return result;
  return undefined;
}
