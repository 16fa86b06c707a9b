// Numbers inside trees: reading a numeric subtree's value, writing a float
// back as an exact-looking number, and splitting a term into its numeric
// coefficient and the rest.

import { E, PI, div, mul, neg, num, type MathExpr } from "./mathExpr";

/// The value of a number, of a negation of a numeric tree, or of a fraction
/// of two numeric trees with a non-zero bottom; undefined for anything else
/// (a product of numbers included).
export function numericValue(e: MathExpr): number | undefined {
  switch (e.kind) {
    case "num": return e.value;
    case "neg": {
      const v = numericValue(e.of);
      return v === undefined ? undefined : -v;
    }
    case "div": {
      const top = numericValue(e.top);
      const bottom = numericValue(e.bottom);
      if (top === undefined || bottom === undefined || bottom === 0) return undefined;
      return top / bottom;
    }
    default: return undefined;
  }
}

const NICE_DENOMINATORS = [2, 3, 4, 5, 6, 8];

/// A float as a tree: an integer as a number, a value that some
/// denominator among 2, 3, 4, 5, 6, 8 makes exactly whole as that fraction
/// (a negative one as the negation of a positive fraction), anything else
/// as the number itself.
export function niceNumber(v: number): MathExpr {
  if (Number.isInteger(v)) return num(v);
  if (Number.isFinite(v)) {
    for (const t of NICE_DENOMINATORS) {
      const top = v * t;
      if (Number.isInteger(top)) return top < 0 ? neg(div(num(-top), num(t))) : div(num(top), num(t));
    }
  }
  return num(v);
}

const RECOGNISED_DENOMINATORS = [2, 3, 4, 5, 6, 8, 9, 12];
const CLOSE = 1e-6;

/// The exact number a float most likely stands for: an integer within
/// 1e-6, a fraction with denominator 2, 3, 4, 5, 6, 8, 9 or 12, or e or pi
/// times or divided by 1 to 4; undefined when none fits.
export function recogniseValue(v: number): MathExpr | undefined {
  if (!Number.isFinite(v)) return undefined;
  const whole = Math.round(v);
  if (Math.abs(v - whole) <= CLOSE) return num(whole);
  for (const t of RECOGNISED_DENOMINATORS) {
    const top = Math.round(v * t);
    if (Math.abs(v * t - top) <= CLOSE) return top < 0 ? neg(div(num(-top), num(t))) : div(num(top), num(t));
  }
  for (const [c, value] of [[E, Math.E], [PI, Math.PI]] as const) {
    for (let r = 1; r <= 4; r++) {
      if (Math.abs(v - r * value) <= CLOSE) return r === 1 ? c : mul([num(r), c]);
      if (Math.abs(v - value / r) <= CLOSE) return r === 1 ? c : div(c, num(r));
    }
  }
  return undefined;
}

/// A term split into its numeric coefficient and the rest (`body`, absent
/// when the term is all number).
export interface Coefficient {
  readonly coefficient: number;
  readonly body: MathExpr | undefined;
}

/// Splits a term: a numeric tree is all coefficient; a negation negates its
/// operand's coefficient; a product multiplies its numeric factors into the
/// coefficient and keeps the others as the body; anything else has
/// coefficient 1.
export function splitCoefficient(e: MathExpr): Coefficient {
  const value = numericValue(e);
  if (value !== undefined) return { coefficient: value, body: undefined };
  if (e.kind === "neg") {
    const inner = splitCoefficient(e.of);
    return { coefficient: -inner.coefficient, body: inner.body };
  }
  if (e.kind === "mul") {
    let coefficient = 1;
    const rest: MathExpr[] = [];
    for (const f of e.factors) {
      const v = numericValue(f);
      if (v === undefined) rest.push(f);
      else coefficient *= v;
    }
    const body = rest.length === 0 ? undefined : rest.length === 1 ? rest[0] : mul(rest);
    return { coefficient, body };
  }
  return { coefficient: 1, body: e };
}
