// The numeric tests by which every answer is checked before it is shown:
// two expressions are compared by evaluating them at fixed sample points,
// never symbolically. Agreement at samples is evidence, not a proof: the
// points are spread over both signs and many sizes, with no round values,
// so that the usual false identities (|x - 5| and 5 - x, sin(1000 pi x) and
// 0, x and x + 1e-10) show a difference.

import { otherLetters, type MathExpr } from "./mathExpr";
import { estimateOf, valueOf, type Estimate } from "./evaluateMath";
import { WorkBudget, withinBudget, type OutOfWork } from "./budget";
import { exactSides, type ExactSides } from "./rationalFunction";

/// The values of the variable under test when two sides are compared, in
/// this order: both signs, sizes from a few millionths to nearly a
/// thousand, and digits that make no multiple of a round number or of pi.
export const SAMPLE_POINTS: readonly number[] = [
  0.3172937, -0.7341819, 1.2139071, -2.4091273, 13.729173,
  -47.391731, 0.06137291, -0.004172937, 0.000003719231, 871.93713,
];
/// Where a derivative is checked by central differences: points of moderate
/// size, where a step of 1e-5 is small beside the point itself.
export const DERIVATIVE_POINTS: readonly number[] = [0.317, 0.734, 1.213, 1.887, 2.409, -0.523, -1.109, 3.041, 0.061, -2.777];
/// Where two antiderivatives are compared.
export const CONSTANT_POINTS: readonly number[] = [-2.3, -1.1, -0.4, 0.35, 0.8, 1.7, 2.6, 3.9];
/// Simple values tried first for a witness when only the variable occurs.
export const SIMPLE_WITNESSES: readonly number[] = [1, 2, -1, 3, -2, 0.5, 0, 10];

const MIN_SAMPLES = 3;
/// When a sample ran out of the range of a double and too few others had
/// a value, the point (and the other letters with it) is tried again this
/// many times over, each time a quarter the size.
const RESCALES = 30;
const RESCALE_BY = 0.25;
const STEP = 1e-5;

/// The outcome of comparing two sides: the same at three or more samples;
/// unknown with fewer usable samples; different, with the value of the
/// variable where they differ and both sides' values there (not a number
/// for a side that has no value there).
export type Comparison =
  | { readonly kind: "same" }
  | { readonly kind: "unknown" }
  | { readonly kind: "different"; readonly at: number; readonly left: number; readonly right: number };


/// Evaluates trees at sample number `s`, the other letters taking their
/// turn in the given list of points.
class Sampler {
  private readonly others: string[];

  constructor(
    exprs: readonly MathExpr[], private readonly variable: string, private readonly budget: WorkBudget,
    private readonly points: readonly number[],
  ) {
    this.others = otherLetters(exprs, variable);
  }

  get onlyVariable(): boolean {
    return this.others.length === 0;
  }

  /// Every letter, the variable first.
  get letters(): string[] {
    return [this.variable, ...this.others];
  }

  /// The value of `e` with the variable at `x` and the other letters as in
  /// sample `s`; undefined when it has no finite value.
  at(e: MathExpr, s: number, x: number): number | undefined {
    const v = valueOf(e, this.variable, x, this.valuesAt(s), this.budget);
    return Number.isFinite(v) ? v : undefined;
  }

  /// The raw value (NaN or infinite included) of `e` at sample `s`, with
  /// the rounding error it carries; the other letters' values multiplied
  /// by `scale`.
  estimated(e: MathExpr, s: number, x: number, scale = 1): Estimate {
    return estimateOf(e, this.variable, x, this.valuesAt(s, scale), this.budget);
  }

  /// The values of the other letters at sample `s`, times `scale`.
  valuesAt(s: number, scale = 1): Map<string, number> {
    const values = new Map<string, number>();
    this.others.forEach((name, k) => values.set(name, scale * this.points[(s + k + 1) % this.points.length]));
    return values;
  }
}

/// Agreement to a tolerance relative to the larger value, with a floor of 1:
/// the derivative and constant tests, whose differences carry the error of
/// a difference quotient.
const agrees = (a: number, b: number, tolerance: number): boolean =>
  Math.abs(a - b) <= tolerance * Math.max(1, Math.abs(a), Math.abs(b));

/// How many times the estimated rounding errors two values may differ by
/// and still count as equal: the estimate is first order, so it is given
/// room.
const ROUNDING_ROOM = 16;

/// Whether two sides agree at a sample: either side out of the range of a
/// double, or both without a value (the sample says nothing, answered
/// undefined); one without a value (a difference);
/// otherwise to 1e-9 relative to the larger, with no floor, or within the
/// rounding errors the two computations carry (a zero that rounding left
/// behind: 1e-13 out of a sum of millions).
function sidesAgree(left: Estimate, right: Estimate): boolean | undefined {
  // e^x e^-x is 1 at x = 872 even though e^x is no double there.
  if (left.overflowed || right.overflowed) return undefined;
  const l = Number.isFinite(left.value);
  const r = Number.isFinite(right.value);
  if (!l && !r) return undefined;
  if (!l || !r) return false;
  const difference = Math.abs(left.value - right.value);
  if (difference <= 1e-9 * Math.max(Math.abs(left.value), Math.abs(right.value))) return true;
  const rounding = ROUNDING_ROOM * (left.error + right.error);
  return Number.isFinite(rounding) && difference <= rounding;
}

/// Whether `d` is the derivative of `f` in `letter`: at every usable sample
/// the central difference with h = 1e-5 agrees with d to 1e-4 (relative);
/// fewer than three usable samples fail.
export function derivativeMatches(
  f: MathExpr, d: MathExpr, letter: string, budget: WorkBudget = new WorkBudget(),
): boolean | OutOfWork {
  return withinBudget(budget, () => {
    const sampler = new Sampler([f, d], letter, budget, DERIVATIVE_POINTS);
    let usable = 0;
    for (let s = 0; s < DERIVATIVE_POINTS.length; s++) {
      const p = DERIVATIVE_POINTS[s];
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

/// The answer that the sides differ where they disagreed at `x` (sample
/// `s`, the other letters scaled by `scale`): a simpler value of the
/// variable where they disagree too when no other letter occurs, else `x`.
function different(
  sampler: Sampler, a: MathExpr, b: MathExpr, s: number, x: number, scale: number,
  disagree: (at: number) => boolean | undefined,
): Comparison {
  if (sampler.onlyVariable) {
    for (const w of SIMPLE_WITNESSES) {
      if (disagree(w) !== true) continue;
      return { kind: "different", at: w, left: sampler.estimated(a, 0, w).value, right: sampler.estimated(b, 0, w).value };
    }
  }
  return { kind: "different", at: x, left: sampler.estimated(a, s, x, scale).value, right: sampler.estimated(b, s, x, scale).value };
}

/// Where both sides are quotients of polynomials with rational
/// coefficients, the exact answer: the same without a sample, or different
/// at the first simple value or sample where they differ exactly.
/// Undefined when the sides are not of that form (or no tried point shows
/// the difference), leaving the question to the samples.
function exactly(sampler: Sampler, a: MathExpr, b: MathExpr, budget: WorkBudget): Comparison | undefined {
  const exact: ExactSides | undefined = exactSides(a, b, sampler.letters, budget);
  if (exact === undefined) return undefined;
  if (exact.same) return { kind: "same" };
  const at = (x: number, s: number) => exact.differAt(new Map([[sampler.letters[0], x], ...sampler.valuesAt(s)]));
  for (let s = 0; s < SAMPLE_POINTS.length; s++) {
    const p = SAMPLE_POINTS[s];
    if (at(p, s) === true) return different(sampler, a, b, s, p, 1, (w) => at(w, 0));
  }
  return undefined;
}

/// Compares both sides at the samples, throwing when the budget runs out.
/// @internal
export function compareWithin(a: MathExpr, b: MathExpr, letter: string, budget: WorkBudget): Comparison {
  const sampler = new Sampler([a, b], letter, budget, SAMPLE_POINTS);
  const decided = exactly(sampler, a, b, budget);
  if (decided !== undefined) return decided;
  const disagree = (x: number, s: number, scale: number): boolean | undefined => {
    const agreement = sidesAgree(sampler.estimated(a, s, x, scale), sampler.estimated(b, s, x, scale));
    return agreement === undefined ? undefined : !agreement;
  };
  let agreeing = 0;
  // Samples where a side ran out of the range of a double: no witness.
  const outOfRange: number[] = [];
  for (let s = 0; s < SAMPLE_POINTS.length; s++) {
    const p = SAMPLE_POINTS[s];
    const left = sampler.estimated(a, s, p);
    const right = sampler.estimated(b, s, p);
    if (left.overflowed || right.overflowed) {
      outOfRange.push(s);
      continue;
    }
    const agreement = sidesAgree(left, right);
    if (agreement === undefined) continue;
    if (agreement) {
      agreeing++;
      continue;
    }
    return different(sampler, a, b, s, p, 1, (w) => disagree(w, 0, 1));
  }
  // Too few samples left: the far ones again, smaller, until they fit.
  for (const s of outOfRange) {
    if (agreeing >= MIN_SAMPLES) break;
    let scale = 1;
    for (let k = 0; k < RESCALES; k++) {
      scale *= RESCALE_BY;
      const x = SAMPLE_POINTS[s] * scale;
      const left = sampler.estimated(a, s, x, scale);
      const right = sampler.estimated(b, s, x, scale);
      if (left.overflowed || right.overflowed) continue;
      const agreement = sidesAgree(left, right);
      if (agreement === true) agreeing++;
      if (agreement === false) return different(sampler, a, b, s, x, scale, (w) => disagree(w, 0, 1));
      break;
    }
  }
  return agreeing >= MIN_SAMPLES ? { kind: "same" } : { kind: "unknown" };
}

/// Whether `a` and `b` agree at every sample where either has a value (to
/// 1e-9 relative, or both zero within rounding; a side without a value
/// where the other has one is a difference), with at least three usable.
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
    // The other letters take the derivative points' values, one list per
    // test kept apart from the variable's own points.
    const sampler = new Sampler([a, b], letter, budget, DERIVATIVE_POINTS);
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
