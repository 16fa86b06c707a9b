// Polynomials in one letter as coefficient lists (by ascending power), and
// exact long division of one by another.

import { add, mul, neg, num, pow, sym, ZERO, type MathExpr } from "./mathExpr";
import { WorkBudget, withinBudget, type OutOfWork } from "./budget";

const TINY = 1e-9;
const CLEAN = 1e-12;
const MAX_POWER = 32;

function addLists(a: readonly number[], b: readonly number[], budget: WorkBudget): number[] {
  budget.spend(Math.max(a.length, b.length));
  const sum = new Array<number>(Math.max(a.length, b.length)).fill(0);
  a.forEach((c, i) => (sum[i] += c));
  b.forEach((c, i) => (sum[i] += c));
  return sum;
}

function multiplyLists(a: readonly number[], b: readonly number[], budget: WorkBudget): number[] {
  if (a.length === 0 || b.length === 0) return [];
  // Charged before the list is made, so a runaway power never allocates.
  budget.spend(a.length * b.length);
  const product = new Array<number>(a.length + b.length - 1).fill(0);
  for (let i = 0; i < a.length; i++) for (let j = 0; j < b.length; j++) product[i + j] += a[i] * b[j];
  return product;
}

/// The coefficients of `e` as a polynomial in `letter`, throwing when the
/// budget runs out. @internal
export function coefficientsWithin(e: MathExpr, letter: string, budget: WorkBudget): number[] | undefined {
  budget.spend();
  switch (e.kind) {
    case "num": return [e.value];
    case "sym": return e.name === letter ? [0, 1] : undefined;
    case "neg": {
      const inner = coefficientsWithin(e.of, letter, budget);
      return inner?.map((c) => -c);
    }
    case "add": {
      let sum: number[] = [];
      for (const t of e.terms) {
        const list = coefficientsWithin(t, letter, budget);
        if (list === undefined) return undefined;
        sum = addLists(sum, list, budget);
      }
      return sum;
    }
    case "mul": {
      let product: number[] = [1];
      for (const f of e.factors) {
        const list = coefficientsWithin(f, letter, budget);
        if (list === undefined) return undefined;
        product = multiplyLists(product, list, budget);
      }
      return product;
    }
    case "pow": {
      const n = e.exponent;
      if (n.kind !== "num" || !Number.isInteger(n.value) || n.value < 0 || n.value > MAX_POWER) return undefined;
      const base = coefficientsWithin(e.base, letter, budget);
      if (base === undefined) return undefined;
      let product: number[] = [1];
      for (let k = 0; k < n.value; k++) product = multiplyLists(product, base, budget);
      return product;
    }
    default: return undefined;
  }
}

/// The coefficients of `e` as a polynomial in `letter`, by ascending power:
/// undefined when `e` holds another letter, a constant, a function, a
/// fraction or a power other than a whole number from 0 to 32.
export function polynomialCoefficients(
  e: MathExpr, letter: string, budget: WorkBudget = new WorkBudget(),
): number[] | undefined | OutOfWork {
  return withinBudget(budget, () => coefficientsWithin(e, letter, budget));
}

function trimmed(list: readonly number[]): number[] {
  let end = list.length;
  while (end > 0 && Math.abs(list[end - 1]) < TINY) end--;
  return list.slice(0, end);
}

const nineDecimals = (c: number): number => Math.round(c * 1e9) / 1e9;

/// The quotient of two coefficient lists when the division leaves no
/// remainder. @internal
export function divideLists(top: readonly number[], bottom: readonly number[], budget: WorkBudget): number[] | undefined {
  const dividend = trimmed(top);
  const divisor = trimmed(bottom);
  if (divisor.length <= 1 || dividend.length < divisor.length) return undefined;
  const lead = divisor[divisor.length - 1];
  if (Math.abs(lead) < TINY) return undefined;
  const remainder = dividend.slice();
  const quotient = new Array<number>(dividend.length - divisor.length + 1).fill(0);
  for (let k = quotient.length - 1; k >= 0; k--) {
    budget.spend(divisor.length);
    const q = remainder[k + divisor.length - 1] / lead;
    if (!Number.isFinite(q)) return undefined;
    quotient[k] = q;
    for (let j = 0; j < divisor.length; j++) remainder[k + j] -= q * divisor[j];
  }
  if (remainder.some((c) => Math.abs(c) > TINY)) return undefined;
  // Rounding to nine decimals moves any float by less than 1e-9, so only a
  // tighter test tells a clean decimal (0.5) from a repeating one (1/3),
  // whose rounded form would no longer be an exact quotient.
  if (quotient.some((q) => Math.abs(q - nineDecimals(q)) > CLEAN)) return undefined;
  return quotient;
}

/// The tree of a coefficient list, from the highest power down; negative
/// coefficients are written as negations.
function fromCoefficients(list: readonly number[], letter: string): MathExpr {
  const x = sym(letter);
  const terms: MathExpr[] = [];
  for (let k = list.length - 1; k >= 0; k--) {
    const c = nineDecimals(list[k]);
    if (Math.abs(c) < TINY) continue;
    const power = k === 0 ? undefined : k === 1 ? x : pow(x, num(k));
    const size = Math.abs(c);
    const unsigned = power === undefined ? num(size) : size === 1 ? power : mul([num(size), power]);
    terms.push(c < 0 ? neg(unsigned) : unsigned);
  }
  if (terms.length === 0) return ZERO;
  return terms.length === 1 ? terms[0] : add(terms);
}

/// Exact division of polynomials in one letter, throwing when the budget
/// runs out. @internal
export function divideWithin(top: MathExpr, bottom: MathExpr, letter: string, budget: WorkBudget): MathExpr | undefined {
  const a = coefficientsWithin(top, letter, budget);
  if (a === undefined) return undefined;
  const b = coefficientsWithin(bottom, letter, budget);
  if (b === undefined) return undefined;
  const quotient = divideLists(a, b, budget);
  return quotient === undefined ? undefined : fromCoefficients(quotient, letter);
}

/// The quotient `top` / `bottom` of two polynomials in `letter` (long
/// division), or undefined when either is no polynomial, the divisor is a
/// constant or of higher degree, or the division leaves a remainder or a
/// coefficient that is not a clean decimal of at most nine places (so
/// (x² + x)/(3x + 3) is refused rather than answered as 0.333333333 x).
/// Coefficients below 1e-9 count as zero.
export function dividePolynomials(
  top: MathExpr, bottom: MathExpr, letter: string, budget: WorkBudget = new WorkBudget(),
): MathExpr | undefined | OutOfWork {
  return withinBudget(budget, () => divideWithin(top, bottom, letter, budget));
}
