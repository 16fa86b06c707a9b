// The numeric tests by which every answer is checked before it is shown:
// two expressions are compared by evaluating them at fixed sample points,
// never symbolically.

import { otherLetters, type MathExpr } from "./mathExpr";
import { valueOf } from "./evaluateMath";
import { WorkBudget, withinBudget, type OutOfWork } from "./budget";

/// The values of the variable under test, in this order.
export const SAMPLE_POINTS: readonly number[] = [0.317, 0.734, 1.213, 1.887, 2.409, -0.523, -1.109, 3.041, 0.061, -2.777];
/// Where two antiderivatives are compared.
export const CONSTANT_POINTS: readonly number[] = [-2.3, -1.1, -0.4, 0.35, 0.8, 1.7, 2.6, 3.9];
/// Simple values tried first for a witness when only the variable occurs.
export const SIMPLE_WITNESSES: readonly number[] = [1, 2, -1, 3, -2, 0.5, 0, 10];

const MIN_SAMPLES = 3;
const STEP = 1e-5;

/// The outcome of comparing two sides: the same at three or more samples;
/// unknown with fewer usable samples; different, with the value of the
/// variable where they differ and both sides' values there.
export type Comparison =
  | { readonly kind: "same" }
  | { readonly kind: "unknown" }
  | { readonly kind: "different"; readonly at: number; readonly left: number; readonly right: number };

/// Evaluates trees at sample number `s`, the other letters taking their
/// turn in `SAMPLE_POINTS`.
class Sampler {
  private readonly others: string[];

  constructor(exprs: readonly MathExpr[], private readonly variable: string, private readonly budget: WorkBudget) {
    this.others = otherLetters(exprs, variable);
  }

  get onlyVariable(): boolean {
    return this.others.length === 0;
  }

  /// The value of `e` with the variable at `x` and the other letters as in
  /// sample `s`; undefined when it has no finite value.
  at(e: MathExpr, s: number, x: number): number | undefined {
    const values = new Map<string, number>();
    this.others.forEach((name, k) => values.set(name, SAMPLE_POINTS[(s + k + 1) % SAMPLE_POINTS.length]));
    const v = valueOf(e, this.variable, x, values, this.budget);
    return Number.isFinite(v) ? v : undefined;
  }
}

const agrees = (a: number, b: number, tolerance: number): boolean =>
  Math.abs(a - b) <= tolerance * Math.max(1, Math.abs(a), Math.abs(b));

/// Whether `d` is the derivative of `f` in `letter`: at every usable sample
/// the central difference with h = 1e-5 agrees with d to 1e-4 (relative);
/// fewer than three usable samples fail.
export function derivativeMatches(
  f: MathExpr, d: MathExpr, letter: string, budget: WorkBudget = new WorkBudget(),
): boolean | OutOfWork {
  return withinBudget(budget, () => {
    const sampler = new Sampler([f, d], letter, budget);
    let usable = 0;
    for (let s = 0; s < SAMPLE_POINTS.length; s++) {
      const p = SAMPLE_POINTS[s];
      const above = sampler.at(f, s, p + STEP);
      const below = sampler.at(f, s, p - STEP);
      const slope = sampler.at(d, s, p);
      if (above === undefined || below === undefined || slope === undefined) continue;
      if (!agrees((above - below) / (2 * STEP), slope, 1e-4)) return false;
      usable++;
    }
    return usable >= MIN_SAMPLES;
  });
}

/// Whether `F` is an antiderivative of `f`: the derivative of F matches f.
export function antiderivativeMatches(
  f: MathExpr, F: MathExpr, letter: string, budget: WorkBudget = new WorkBudget(),
): boolean | OutOfWork {
  return derivativeMatches(F, f, letter, budget);
}

/// Compares both sides at the samples, throwing when the budget runs out.
/// @internal
export function compareWithin(a: MathExpr, b: MathExpr, letter: string, budget: WorkBudget): Comparison {
  const sampler = new Sampler([a, b], letter, budget);
  let agreeing = 0;
  for (let s = 0; s < SAMPLE_POINTS.length; s++) {
    const p = SAMPLE_POINTS[s];
    const left = sampler.at(a, s, p);
    const right = sampler.at(b, s, p);
    if (left === undefined || right === undefined) continue;
    if (agrees(left, right, 1e-9)) {
      agreeing++;
      continue;
    }
    if (sampler.onlyVariable) {
      for (const x of SIMPLE_WITNESSES) {
        const l = sampler.at(a, 0, x);
        const r = sampler.at(b, 0, x);
        if (l !== undefined && r !== undefined && !agrees(l, r, 1e-9)) return { kind: "different", at: x, left: l, right: r };
      }
    }
    return { kind: "different", at: p, left, right };
  }
  return agreeing >= MIN_SAMPLES ? { kind: "same" } : { kind: "unknown" };
}

/// Whether `a` and `b` agree (to 1e-9, relative) at every usable sample,
/// with at least three usable.
export function valuesMatch(
  a: MathExpr, b: MathExpr, letter: string, budget: WorkBudget = new WorkBudget(),
): boolean | OutOfWork {
  return withinBudget(budget, () => compareWithin(a, b, letter, budget).kind === "same");
}

/// Compares two sides at the samples: the first disagreeing sample gives
/// the witness, a simpler value of the variable (1, 2, -1, 3, -2, 0.5, 0,
/// 10) when no other letter occurs. Answers the out-of-work value when
/// `budget` runs out.
export function compareSides(
  a: MathExpr, b: MathExpr, letter: string, budget: WorkBudget = new WorkBudget(),
): Comparison | OutOfWork {
  return withinBudget(budget, () => compareWithin(a, b, letter, budget));
}

/// Whether `a` - `b` is the same constant at the antiderivative points
/// (four or more usable, within 1e-7 relative to the first difference).
export function differByConstant(
  a: MathExpr, b: MathExpr, letter: string, budget: WorkBudget = new WorkBudget(),
): boolean | OutOfWork {
  return withinBudget(budget, () => {
    const sampler = new Sampler([a, b], letter, budget);
    const differences: number[] = [];
    CONSTANT_POINTS.forEach((p, s) => {
      const left = sampler.at(a, s, p);
      const right = sampler.at(b, s, p);
      if (left !== undefined && right !== undefined) differences.push(left - right);
    });
    if (differences.length < 4) return false;
    const first = differences[0];
    const tolerance = 1e-7 * Math.max(1, Math.abs(first));
    return differences.every((d) => Math.abs(d - first) <= tolerance);
  });
}
