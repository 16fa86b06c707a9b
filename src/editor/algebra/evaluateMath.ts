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

/// A value with a bound on the rounding error it carries, estimated to
/// first order from the errors of its parts. @internal
export interface Estimate {
  readonly value: number;
  readonly error: number;
  /// Whether some step came out infinite or zero from finite, non-zero
  /// parts (e to the 900, or to the -900): the double ran out of range,
  /// and the value says nothing about the formula there.
  readonly overflowed: boolean;
}

// The functions whose true value is never zero away from a zero argument,
// so that a zero from them is a double's underflow (ln 1 is a true zero).
const UNDERFLOWING = new Set(["exp", "sech"]);

const EPS = Number.EPSILON;

/// The raw value of a tree (NaN where a letter has no value or a node has
/// none); spends one step a node when given a budget. A part without a
/// finite value leaves the whole without one: 1/(1/0) is no number, not 0,
/// and only the tree itself may come out infinite (1/x at 0).
/// @internal
export function valueOf(
  e: MathExpr, letter: string, value: number, others: LetterValues | undefined, budget?: WorkBudget,
): number {
  return walk(e, { letter, value, others, budget, withError: false, error: 0, overflowed: false });
}

/// The value of a tree as `valueOf` gives it, with an estimate of its
/// rounding error: what the comparison needs to tell a zero that rounding
/// left behind (1e-13 out of sums of millions) from a small true value.
/// @internal
export function estimateOf(
  e: MathExpr, letter: string, value: number, others: LetterValues | undefined, budget?: WorkBudget,
): Estimate {
  const w: Walk = { letter, value, others, budget, withError: true, error: 0, overflowed: false };
  const v = walk(e, w);
  return { value: v, error: w.error, overflowed: w.overflowed };
}

interface Walk {
  readonly letter: string;
  readonly value: number;
  readonly others: LetterValues | undefined;
  readonly budget: WorkBudget | undefined;
  /// Whether errors are estimated; without, every error is 0.
  readonly withError: boolean;
  /// The error of the value `walk` returned last: a second answer kept
  /// here so that evaluating allocates nothing.
  error: number;
  /// Set once a step leaves the range of a double (see `Estimate`).
  overflowed: boolean;
}

/// Notes a step whose result `r` is infinite, or zero when `zeroTells`,
/// although every part was finite and non-zero: the range ran out.
function outOfRange(r: number, zeroTells: boolean, w: Walk): void {
  if (r === Infinity || r === -Infinity || (zeroTells && r === 0)) w.overflowed = true;
}

/// Answers `value`, computed in one rounding step from operands carrying
/// `carried`.
function rounded(value: number, carried: number, w: Walk): number {
  w.error = w.withError ? carried + EPS * Math.abs(value) : 0;
  return value;
}

function walk(e: MathExpr, w: Walk): number {
  w.budget?.spend();
  switch (e.kind) {
    case "num":
      // A decimal such as 0.1 is already rounded when it is read.
      w.error = w.withError && !Number.isInteger(e.value) ? EPS * Math.abs(e.value) : 0;
      return e.value;
    case "sym":
      w.error = 0;
      return e.name === w.letter ? w.value : lookup(w.others, e.name) ?? NaN;
    case "const": {
      const v = e.name === "e" ? Math.E : e.name === "\\pi" ? Math.PI : NaN;
      return rounded(v, 0, w);
    }
    case "add": {
      let sum = 0;
      let error = 0;
      for (const t of e.terms) {
        const v = walk(t, w);
        if (!Number.isFinite(v)) return NaN;
        sum += v;
        error += w.error;
      }
      // A zero sum is cancellation, not underflow; only infinity tells.
      outOfRange(sum, false, w);
      return rounded(sum, error, w);
    }
    case "mul": {
      if (!w.withError) {
        let product = 1;
        let zeroFactor = false;
        for (const f of e.factors) {
          const v = walk(f, w);
          if (!Number.isFinite(v)) return NaN;
          product *= v;
          zeroFactor ||= v === 0;
        }
        if (!zeroFactor) outOfRange(product, true, w);
        return product;
      }
      const values: number[] = [];
      const errors: number[] = [];
      for (const f of e.factors) {
        const v = walk(f, w);
        if (!Number.isFinite(v)) return NaN;
        values.push(v);
        errors.push(w.error);
      }
      let product = 1;
      for (const v of values) product *= v;
      if (!values.includes(0)) outOfRange(product, true, w);
      // Each factor's error times the size of all the others.
      let error = 0;
      errors.forEach((err, i) => {
        if (err === 0) return;
        let others = 1;
        values.forEach((v, j) => {
          if (j !== i) others *= Math.abs(v);
        });
        error += err * others;
      });
      return rounded(product, error, w);
    }
    case "div": {
      const t = walk(e.top, w);
      const tError = w.error;
      const b = walk(e.bottom, w);
      if (!Number.isFinite(t) || !Number.isFinite(b)) return NaN;
      const q = t / b;
      if (t !== 0 && b !== 0) outOfRange(q, true, w);
      return rounded(q, w.withError ? (tError + Math.abs(q) * w.error) / Math.abs(b) : 0, w);
    }
    case "neg": {
      const v = walk(e.of, w);
      return Number.isFinite(v) ? -v : NaN;
    }
    case "pow": {
      const b = walk(e.base, w);
      const bError = w.error;
      const x = walk(e.exponent, w);
      if (!Number.isFinite(b) || !Number.isFinite(x)) return NaN;
      const r = Math.pow(b, x);
      if (b !== 0) outOfRange(r, true, w);
      if (!w.withError) return r;
      let carried = 0;
      if (bError > 0) carried += Math.abs(x * Math.pow(b, x - 1)) * bError;
      if (w.error > 0) carried += Math.abs(Math.log(Math.abs(b)) * r) * w.error;
      return rounded(r, carried, w);
    }
    case "fn": {
      const arg = walk(e.arg, w);
      if (!Number.isFinite(arg)) return NaN;
      const y = applyFunction(e.name, arg);
      if (arg !== 0) outOfRange(y, UNDERFLOWING.has(e.name), w);
      if (!w.withError || w.error === 0) return rounded(y, 0, w);
      // How far the function moves over the argument's error, either way.
      const argError = w.error;
      let carried = 0;
      for (const x of [arg - argError, arg + argError]) {
        const moved = Math.abs(applyFunction(e.name, x) - y);
        if (Number.isFinite(moved)) carried = Math.max(carried, moved);
      }
      return rounded(y, carried, w);
    }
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
