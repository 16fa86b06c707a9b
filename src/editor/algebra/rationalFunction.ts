// Exact arithmetic on quotients of polynomials with rational coefficients,
// in any number of letters: where both sides of a comparison are of that
// form, their equality is decided exactly instead of at sample points, so
// that a difference below the sampling tolerance (x^2 + 2x + 1 against the
// same plus 10^-12) still shows, and an identity needs no sample.

import type { MathExpr } from "./mathExpr";
import type { WorkBudget } from "./budget";

/// An exact fraction n/d, d > 0, in lowest terms. @internal
export interface Rational {
  readonly n: bigint;
  readonly d: bigint;
}

const gcd = (a: bigint, b: bigint): bigint => {
  if (a < 0n) a = -a;
  if (b < 0n) b = -b;
  while (b !== 0n) [a, b] = [b, a % b];
  return a;
};

function fraction(n: bigint, d: bigint): Rational {
  if (d < 0n) [n, d] = [-n, -d];
  const g = gcd(n, d);
  return g > 1n ? { n: n / g, d: d / g } : { n, d };
}

const R0: Rational = { n: 0n, d: 1n };
const R1: Rational = { n: 1n, d: 1n };
// Whole numbers, the usual coefficients, skip the greatest common divisor.
const plus = (a: Rational, b: Rational): Rational =>
  a.d === 1n && b.d === 1n ? { n: a.n + b.n, d: 1n }
    : a.d === b.d ? fraction(a.n + b.n, a.d) : fraction(a.n * b.d + b.n * a.d, a.d * b.d);
const times = (a: Rational, b: Rational): Rational =>
  a.d === 1n && b.d === 1n ? { n: a.n * b.n, d: 1n } : fraction(a.n * b.n, a.d * b.d);
const isZero = (a: Rational): boolean => a.n === 0n;

/// The number a double stands for as it was written: its shortest decimal
/// form (0.1 is 1/10, not the binary fraction nearest to it); undefined for
/// a value that is not finite. @internal
export function rationalOf(v: number): Rational | undefined {
  if (!Number.isFinite(v)) return undefined;
  const m = /^(-?)(\d+)(?:\.(\d+))?(?:e([+-]\d+))?$/.exec(String(v));
  if (!m) return undefined;
  const digits = BigInt(m[2] + (m[3] ?? ""));
  const shift = (m[4] ? Number(m[4]) : 0) - (m[3]?.length ?? 0);
  const n = m[1] ? -digits : digits;
  return shift >= 0 ? { n: n * 10n ** BigInt(shift), d: 1n } : fraction(n, 10n ** BigInt(-shift));
}

/// A polynomial: coefficient by monomial, the monomial written as the
/// exponents of the letters in a fixed order joined by commas. Zero
/// coefficients are never stored.
type Polynomial = ReadonlyMap<string, Rational>;

/// A quotient of two polynomials, the bottom never the zero polynomial.
interface Quotient {
  readonly top: Polynomial;
  readonly bottom: Polynomial;
}

// Past these the exact route gives the question back to the samples.
const MAX_POWER = 32;
const MAX_NUMBER_POWER = 1024;
const MAX_TERMS = 4096;
const MAX_DIGITS = 20_000;

class TooLarge extends Error {}

/// Polynomial arithmetic over one fixed list of letters.
class Ring {
  private readonly zeroKey: string;

  constructor(readonly letters: readonly string[], readonly budget: WorkBudget) {
    this.zeroKey = letters.map(() => "0").join(",");
  }

  constant(c: Rational): Polynomial {
    return isZero(c) ? new Map() : new Map([[this.zeroKey, c]]);
  }

  letter(name: string): Polynomial {
    return new Map([[this.letters.map((l) => (l === name ? "1" : "0")).join(","), R1]]);
  }

  add(a: Polynomial, b: Polynomial): Polynomial {
    this.budget.spend(a.size + b.size);
    const sum = new Map(a);
    for (const [k, c] of b) {
      const s = plus(sum.get(k) ?? R0, c);
      if (isZero(s)) sum.delete(k);
      else sum.set(k, s);
    }
    return sum;
  }

  scale(a: Polynomial, c: Rational): Polynomial {
    if (isZero(c)) return new Map();
    return new Map([...a].map(([k, v]) => [k, times(v, c)]));
  }

  mul(a: Polynomial, b: Polynomial): Polynomial {
    // Charged before the product is made, so a runaway power never allocates.
    this.budget.spend(a.size * b.size);
    const product = new Map<string, Rational>();
    const single = this.letters.length === 1;
    for (const [ka, ca] of a) {
      const ea = single ? [] : ka.split(",").map(Number);
      for (const [kb, cb] of b) {
        const key = single ? String(Number(ka) + Number(kb)) : kb.split(",").map((e, i) => Number(e) + ea[i]).join(",");
        const s = plus(product.get(key) ?? R0, times(ca, cb));
        if (isZero(s)) product.delete(key);
        else product.set(key, s);
      }
    }
    if (product.size > MAX_TERMS) throw new TooLarge();
    for (const c of product.values()) {
      if (c.n.toString().length + c.d.toString().length > MAX_DIGITS) throw new TooLarge();
    }
    return product;
  }

  /// The number a quotient is when it holds no letter, else undefined.
  numberOf(q: Quotient): Rational | undefined {
    const constantOf = (p: Polynomial): Rational | undefined =>
      p.size === 0 ? R0 : p.size === 1 ? p.get(this.zeroKey) : undefined;
    const t = constantOf(q.top), b = constantOf(q.bottom);
    return t && b && !isZero(b) ? fraction(t.n * b.d, t.d * b.n) : undefined;
  }

  /// The value at the given letter values, exactly.
  valueAt(p: Polynomial, values: ReadonlyMap<string, Rational>): Rational {
    let sum = R0;
    for (const [k, c] of p) {
      let term = c;
      k.split(",").forEach((e, i) => {
        const v = values.get(this.letters[i]) ?? R0;
        for (let j = Number(e); j > 0; j--) term = times(term, v);
      });
      sum = plus(sum, term);
    }
    return sum;
  }
}

function quotientOf(e: MathExpr, ring: Ring): Quotient | undefined {
  ring.budget.spend();
  const one = ring.constant(R1);
  switch (e.kind) {
    case "num": {
      const r = rationalOf(e.value);
      return r && { top: ring.constant(r), bottom: one };
    }
    case "sym": return { top: ring.letter(e.name), bottom: one };
    case "neg": {
      const q = quotientOf(e.of, ring);
      return q && { top: ring.scale(q.top, { n: -1n, d: 1n }), bottom: q.bottom };
    }
    case "add": {
      let sum: Quotient = { top: new Map(), bottom: one };
      for (const t of e.terms) {
        const q = quotientOf(t, ring);
        if (!q) return undefined;
        sum = samePolynomial(sum.bottom, q.bottom)
          ? { top: ring.add(sum.top, q.top), bottom: sum.bottom }
          : { top: ring.add(ring.mul(sum.top, q.bottom), ring.mul(q.top, sum.bottom)), bottom: ring.mul(sum.bottom, q.bottom) };
      }
      return sum;
    }
    case "mul": {
      let product: Quotient = { top: one, bottom: one };
      for (const f of e.factors) {
        const q = quotientOf(f, ring);
        if (!q) return undefined;
        product = { top: ring.mul(product.top, q.top), bottom: ring.mul(product.bottom, q.bottom) };
      }
      return product;
    }
    case "div": {
      const t = quotientOf(e.top, ring);
      const b = quotientOf(e.bottom, ring);
      // A bottom that is zero everywhere has no quotient: the samples judge it.
      if (!t || !b || b.top.size === 0) return undefined;
      return { top: ring.mul(t.top, b.bottom), bottom: ring.mul(t.bottom, b.top) };
    }
    case "pow": {
      const n = integerOf(e.exponent);
      if (n === undefined) return undefined;
      const base = quotientOf(e.base, ring);
      if (!base) return undefined;
      if (n < 0 && base.top.size === 0) return undefined;
      const number = ring.numberOf(base);
      if (number !== undefined && Math.abs(n) <= MAX_NUMBER_POWER) {
        // 10^{-12}, 10^{200}: one power of a fraction.
        const k = BigInt(Math.abs(n));
        const [top, bottom] = n < 0 ? [number.d ** k, number.n ** k] : [number.n ** k, number.d ** k];
        return { top: ring.constant(fraction(top, bottom)), bottom: one };
      }
      if (Math.abs(n) > MAX_POWER) return undefined;
      let top = one, bottom = one;
      for (let k = 0; k < Math.abs(n); k++) {
        top = ring.mul(top, base.top);
        bottom = ring.mul(bottom, base.bottom);
      }
      return n < 0 ? { top: bottom, bottom: top } : { top, bottom };
    }
    default: return undefined;
  }
}

// An exponent that is a whole number written as a number or its negation.
function integerOf(e: MathExpr): number | undefined {
  if (e.kind === "num") return Number.isInteger(e.value) ? e.value : undefined;
  if (e.kind === "neg") {
    const n = integerOf(e.of);
    return n === undefined ? undefined : -n;
  }
  return undefined;
}

function samePolynomial(a: Polynomial, b: Polynomial): boolean {
  if (a.size !== b.size) return false;
  for (const [k, c] of a) {
    const d = b.get(k);
    if (!d || d.n !== c.n || d.d !== c.d) return false;
  }
  return true;
}

/// Both sides of a comparison as exact quotients over their letters.
/// @internal
export interface ExactSides {
  /// Whether the two sides are the same quotient of polynomials.
  readonly same: boolean;
  /// Whether the sides differ at these letter values (a bottom that
  /// vanishes there gives undefined: no value to compare).
  differAt(values: ReadonlyMap<string, number>): boolean | undefined;
}

/// Whether a tree has the shape of a quotient of polynomials with number
/// coefficients: a quick look before any arithmetic, so that the usual
/// formula, with a function or a constant in it, costs one walk.
function rationalShape(e: MathExpr, budget: WorkBudget): boolean {
  budget.spend();
  const shaped = (c: MathExpr) => rationalShape(c, budget);
  switch (e.kind) {
    case "num": return Number.isFinite(e.value);
    case "sym": return true;
    case "neg": return shaped(e.of);
    case "add": return e.terms.every(shaped);
    case "mul": return e.factors.every(shaped);
    case "div": return shaped(e.top) && shaped(e.bottom);
    case "pow": return integerOf(e.exponent) !== undefined && shaped(e.base);
    default: return false;
  }
}

/// Reads both sides as quotients of polynomials with rational coefficients
/// in `letters`; undefined when either is not of that form (a function, a
/// constant such as pi, a power other than a whole number up to 32, a
/// bottom that is zero everywhere) or grows too large to be worth it.
/// Spends from `budget` as it goes (and throws when it runs out).
/// @internal
export function exactSides(a: MathExpr, b: MathExpr, letters: readonly string[], budget: WorkBudget): ExactSides | undefined {
  if (!rationalShape(a, budget) || !rationalShape(b, budget)) return undefined;
  const ring = new Ring(letters, budget);
  try {
    const qa = quotientOf(a, ring);
    if (!qa) return undefined;
    const qb = quotientOf(b, ring);
    if (!qb) return undefined;
    const difference = ring.add(ring.mul(qa.top, qb.bottom), ring.scale(ring.mul(qb.top, qa.bottom), { n: -1n, d: 1n }));
    return {
      same: difference.size === 0,
      differAt(values) {
        const exact = new Map<string, Rational>();
        for (const [name, v] of values) {
          const r = rationalOf(v);
          if (!r) return undefined;
          exact.set(name, r);
        }
        if (isZero(ring.valueAt(qa.bottom, exact)) || isZero(ring.valueAt(qb.bottom, exact))) return undefined;
        return !isZero(ring.valueAt(difference, exact));
      },
    };
  } catch (e) {
    if (e instanceof TooLarge) return undefined;
    throw e;
  }
}
