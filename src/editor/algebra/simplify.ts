// The rewriting rules that tidy a tree into the form the user sees. One
// pass simplifies the parts of a node and then tidies the node itself;
// where a rule builds new nodes from parts that are already simplified, it
// tidies only those new nodes ("simplified again") instead of walking the
// parts once more, so a pass stays linear in the size of the tree.

import {
  ONE, ZERO, add, div, fn, mul, neg, num, pow, type MathExpr,
} from "./mathExpr";
import { printMath } from "./printMath";
import { WorkBudget, withinBudget, type OutOfWork } from "./budget";
import { niceNumber, numericValue, splitCoefficient } from "./numbers";
import { divideWithin } from "./polynomial";
import { applyFunction } from "./evaluateMath";

/// How many passes `simplifyMath` makes at most.
export const SIMPLIFY_PASSES = 6;

const collator = new Intl.Collator("en");

const isNum = (e: MathExpr, value: number): boolean => e.kind === "num" && e.value === value;
const isEven = (n: number): boolean => Number.isInteger(n) && n % 2 === 0;
const isAbs = (e: MathExpr): boolean => e.kind === "fn" && e.name === "abs";
/// A fraction whose bottom is zero: it has no value, and no rule may turn it
/// into one (1/(1/0) is not 0).
const isZeroDivision = (e: MathExpr): boolean => e.kind === "div" && numericValue(e.bottom) === 0;
const isEuler = (e: MathExpr): boolean => (e.kind === "const" || e.kind === "sym") && (e.name === "e" || e.name === "\\e");

function tidyNeg(of: MathExpr): MathExpr {
  if (of.kind === "num") return num(-of.value);
  if (of.kind === "neg") return of.of;
  return neg(of);
}

/// sin(u) squared, with the printed argument, or undefined.
function squaredTrig(e: MathExpr, name: string): string | undefined {
  if (e.kind !== "pow" || printMath(e.exponent) !== "2") return undefined;
  const base = e.base;
  return base.kind === "fn" && base.name === name ? printMath(base.arg) : undefined;
}

/// Replaces one pair sin²u + cos²u by 1, or answers undefined.
function pythagoras(terms: readonly MathExpr[]): MathExpr[] | undefined {
  for (let i = 0; i < terms.length; i++) {
    const u = squaredTrig(terms[i], "sin");
    if (u === undefined) continue;
    const j = terms.findIndex((t) => squaredTrig(t, "cos") === u);
    if (j < 0) continue;
    return [ONE, ...terms.filter((_, k) => k !== i && k !== j)];
  }
  return undefined;
}

function flattenInto(kind: "add" | "mul", parts: readonly MathExpr[], into: MathExpr[], budget: WorkBudget): void {
  for (const p of parts) {
    budget.spend();
    if (kind === "add" && p.kind === "add") flattenInto(kind, p.terms, into, budget);
    else if (kind === "mul" && p.kind === "mul") flattenInto(kind, p.factors, into, budget);
    else into.push(p);
  }
}

/// A coefficient times a body, tidied.
function scaled(c: number, body: MathExpr | undefined, budget: WorkBudget): MathExpr {
  if (body === undefined) return niceNumber(c);
  if (c === 1) return body;
  if (c === -1) return tidyNeg(body);
  return tidyMul([niceNumber(c), body], budget);
}

function tidyAdd(simplifiedTerms: readonly MathExpr[], budget: WorkBudget): MathExpr {
  budget.spend();
  const terms = pythagoras(simplifiedTerms) ?? simplifiedTerms;
  const flat: MathExpr[] = [];
  flattenInto("add", terms, flat, budget);
  const numeric: MathExpr[] = [];
  let numberSum = 0;
  const groups = new Map<string, { body: MathExpr | undefined; coefficient: number }>();
  for (const t of flat) {
    if (isNum(t, 0)) continue;
    const v = numericValue(t);
    if (v !== undefined) {
      numeric.push(t);
      numberSum += v;
      continue;
    }
    const { coefficient, body } = splitCoefficient(t);
    const key = body === undefined ? "" : printMath(body);
    const group = groups.get(key);
    if (group) group.coefficient += coefficient;
    else groups.set(key, { body, coefficient });
  }
  const out: MathExpr[] = [];
  for (const { body, coefficient } of groups.values()) {
    if (coefficient === 0) continue;
    if (body === undefined) out.push(niceNumber(coefficient));
    else if (coefficient === 1) out.push(body);
    else if (coefficient === -1) out.push(neg(body));
    // A negative coefficient is written as the negation of a positive
    // product, so the group prints "-2 x" also when it stands alone.
    else if (coefficient < 0) out.push(neg(mul([niceNumber(-coefficient), body])));
    else out.push(mul([niceNumber(coefficient), body]));
  }
  // A single numeric term keeps its exact form (\frac{1}{7} stays a
  // fraction); several are added and written as exactly as they allow.
  if (numeric.length === 1 && numberSum !== 0) out.push(numeric[0]);
  else if (numeric.length > 1 && numberSum !== 0) out.push(niceNumber(numberSum));
  if (out.length === 0) return ZERO;
  return out.length === 1 ? out[0] : add(out);
}

/// A factor read as a base and a numeric power.
function asPower(f: MathExpr): { base: MathExpr; power: number } {
  if (f.kind === "pow") {
    const v = numericValue(f.exponent);
    if (v !== undefined) return { base: f.base, power: v };
  }
  return { base: f, power: 1 };
}

function raised(base: MathExpr, power: number): MathExpr | undefined {
  if (power === 0) return undefined;
  return power === 1 ? base : pow(base, niceNumber(power));
}

function mulRank(f: MathExpr): number {
  if (f.kind === "num") return 0;
  if (f.kind === "fn") return 3;
  if (f.kind === "pow" && (f.base.kind === "num" || f.base.kind === "const") && numericValue(f.exponent) === undefined) return 2;
  return 1;
}

function tidyMul(simplifiedFactors: readonly MathExpr[], budget: WorkBudget): MathExpr {
  budget.spend();
  const flat: MathExpr[] = [];
  flattenInto("mul", simplifiedFactors, flat, budget);
  let a = 1;
  let rest: MathExpr[] = [];
  const undefinedFactor = flat.some(isZeroDivision);
  for (const f of flat) {
    if (f.kind === "num") {
      if (f.value === 0 && !undefinedFactor) return ZERO;
      a *= f.value;
    } else {
      rest.push(f);
    }
  }

  // Signs come out before like factors merge, so (-x)(-x) is x^2 rather
  // than a power of -x.
  let negative = a < 0;
  a = Math.abs(a);
  rest = rest.map((f) => {
    if (f.kind !== "neg") return f;
    negative = !negative;
    return f.of;
  });

  // Same bases (by print) merge, adding their exponents; numbers,
  // constants and powers with a symbolic exponent never merge.
  const merged: { base: MathExpr; power: number; first: MathExpr; count: number }[] = [];
  const slots: (number | MathExpr)[] = [];
  const byBase = new Map<string, number>();
  for (const f of rest) {
    const mergeable = f.kind !== "const" && !(f.kind === "pow" && numericValue(f.exponent) === undefined);
    if (!mergeable) {
      slots.push(f);
      continue;
    }
    const { base, power } = asPower(f);
    const key = printMath(base);
    const at = byBase.get(key);
    if (at === undefined) {
      byBase.set(key, merged.length);
      slots.push(merged.length);
      merged.push({ base, power, first: f, count: 1 });
    } else {
      merged[at].power += power;
      merged[at].count++;
    }
  }
  rest = [];
  for (const s of slots) {
    if (typeof s !== "number") {
      rest.push(s);
      continue;
    }
    const m = merged[s];
    if (m.count === 1) rest.push(m.first);
    else rest.push(m.power === 1 ? m.base : pow(m.base, niceNumber(m.power)));
  }

  let result: MathExpr;
  const fractionAt = rest.findIndex((f) => f.kind === "div");
  if (fractionAt >= 0 && (a !== 1 || rest.length > 1)) {
    const fraction = rest[fractionAt] as Extract<MathExpr, { kind: "div" }>;
    const top = [...(a !== 1 ? [num(a)] : []), fraction.top, ...rest.filter((_, i) => i !== fractionAt)];
    result = div(top.length === 1 ? top[0] : mul(top), fraction.bottom);
  } else {
    const ranked = rest.map((f) => ({ f, rank: mulRank(f), text: printMath(f) }));
    ranked.sort((x, y) => {
      if (x.rank !== y.rank) return x.rank - y.rank;
      return x.rank === 1 || x.rank === 2 ? collator.compare(x.text, y.text) : 0;
    });
    const ordered = [...(a !== 1 ? [num(a)] : []), ...ranked.map((r) => r.f)];
    result = ordered.length === 0 ? ONE : ordered.length === 1 ? ordered[0] : mul(ordered);
  }
  return negative ? neg(result) : result;
}

function factorsOf(e: MathExpr): MathExpr[] {
  return e.kind === "mul" ? [...e.factors] : [e];
}

function productOf(factors: readonly MathExpr[], budget: WorkBudget): MathExpr {
  if (factors.length === 0) return ONE;
  return factors.length === 1 ? factors[0] : tidyMul(factors, budget);
}

/// Cancels common factors of top and bottom; undefined when none cancel.
function cancelled(t: MathExpr, b: MathExpr, budget: WorkBudget): MathExpr | undefined {
  const bottoms = factorsOf(b).map((factor) => ({ factor: factor as MathExpr | undefined, ...asPower(factor) }));
  const tops: MathExpr[] = [];
  let any = false;
  for (const f of factorsOf(t)) {
    budget.spend(bottoms.length);
    // A zero never cancels: 0/0 has no value.
    if (numericValue(f) === 0) {
      tops.push(f);
      continue;
    }
    const { base, power } = asPower(f);
    const text = printMath(f);
    const baseText = printMath(base);
    const sameBase = bottoms.find((x) => x.factor !== undefined && printMath(x.factor) !== text && printMath(x.base) === baseText);
    if (sameBase) {
      const common = Math.min(power, sameBase.power);
      const left = raised(base, power - common);
      if (left) tops.push(left);
      sameBase.power -= common;
      sameBase.factor = raised(sameBase.base, sameBase.power);
      any = true;
      continue;
    }
    const same = bottoms.find((x) => x.factor !== undefined && printMath(x.factor) === text);
    if (same) {
      same.factor = undefined;
      any = true;
      continue;
    }
    tops.push(f);
  }
  if (!any) return undefined;
  const rest = bottoms.flatMap((x) => (x.factor === undefined ? [] : [x.factor]));
  return tidyDiv(productOf(tops, budget), productOf(rest, budget), budget);
}

/// The one Latin letter of a printed formula (commands skipped), if there
/// is exactly one distinct letter.
function onlyLetter(text: string): string | undefined {
  const letters = new Set(text.replace(/\\[A-Za-z]+/g, " ").match(/[A-Za-z]/g) ?? []);
  return letters.size === 1 ? [...letters][0] : undefined;
}

function gcd(a: number, b: number): number {
  a = Math.abs(a);
  b = Math.abs(b);
  while (b > 0) [a, b] = [b, a % b];
  return a;
}

function isPerfectSquare(n: number): boolean {
  const r = Math.round(Math.sqrt(n));
  return r * r === n;
}

function tidyDiv(t: MathExpr, b: MathExpr, budget: WorkBudget): MathExpr {
  budget.spend();
  if (isNum(b, 1)) return t;
  // 0/0 has no value, so only a zero over a non-zero bottom is 0.
  if (isZeroDivision(t) || isZeroDivision(b)) return div(t, b);
  if (isNum(t, 0) && numericValue(b) !== 0) return ZERO;
  if (t.kind === "div") return tidyDiv(t.top, tidyMul([t.bottom, b], budget), budget);
  if (b.kind === "div") return tidyDiv(tidyMul([t, b.bottom], budget), b.top, budget);

  const afterCancelling = cancelled(t, b, budget);
  if (afterCancelling) return afterCancelling;

  const letter = onlyLetter(printMath(div(t, b)));
  if (letter !== undefined) {
    const quotient = divideWithin(t, b, letter, budget);
    if (quotient !== undefined) return simplifyOnceWithin(quotient, budget);
  }

  if (t.kind === "num" && b.kind === "num" && Number.isInteger(t.value / b.value)) return num(t.value / b.value);

  const top = splitCoefficient(t);
  const bottom = splitCoefficient(b);
  if (Number.isInteger(top.coefficient) && Number.isInteger(bottom.coefficient)) {
    const g = gcd(top.coefficient, bottom.coefficient);
    if (g > 1) {
      return tidyDiv(scaled(top.coefficient / g, top.body, budget), scaled(bottom.coefficient / g, bottom.body, budget), budget);
    }
  }

  if (t.kind === "neg") return neg(div(t.of, b));
  if (t.kind === "num" && t.value < 0) return neg(div(num(-t.value), b));

  if (b.kind === "pow" && b.base.kind === "num" && numericValue(b.exponent) === 0.5) {
    const n = b.base.value;
    if (Number.isInteger(n) && n > 1 && !isPerfectSquare(n)) return div(tidyMul([t, b], budget), num(n));
  }

  if (b.kind === "neg") return neg(div(t, b.of));
  if (isNum(b, -1)) return neg(t);
  if (b.kind === "num" && b.value < 0) return neg(div(t, num(-b.value)));
  return div(t, b);
}

function tidyPow(base: MathExpr, exponent: MathExpr, budget: WorkBudget): MathExpr {
  budget.spend();
  if (exponent.kind === "num" && exponent.value < 0) {
    return exponent.value === -1 ? div(ONE, base) : div(ONE, tidyPow(base, num(-exponent.value), budget));
  }
  if (isEuler(base) && exponent.kind === "fn" && exponent.name === "ln") return exponent.arg;
  if (isNum(exponent, 1)) return base;
  if (isNum(exponent, 0)) return ONE;
  if (exponent.kind === "num" && Number.isInteger(exponent.value) && exponent.value <= 8) {
    if (base.kind === "num") return num(Math.pow(base.value, exponent.value));
    if (base.kind === "div") {
      return div(tidyPow(base.top, exponent, budget), tidyPow(base.bottom, exponent, budget));
    }
  }
  const n = numericValue(exponent);
  if (base.kind === "num" && base.value >= 0 && n !== undefined && !Number.isInteger(n)) {
    const r = Math.pow(base.value, n);
    if (Number.isFinite(r) && Math.abs(r - Math.round(r)) <= 1e-12) return num(Math.round(r));
  }
  // An even power of an absolute value needs no bars: |u|^2 is u^2.
  if (base.kind === "fn" && base.name === "abs" && n !== undefined && isEven(n)) return tidyPow(base.arg, exponent, budget);
  if (base.kind === "pow" && n !== undefined) {
    const m = numericValue(base.exponent);
    if (m !== undefined) {
      // (u^m)^n is u^(mn) for a whole n, and where the inner power keeps
      // the sign of u (m odd, or not whole, when u must not be negative);
      // an even m loses it: the square root of u^2 is |u|, not u.
      if (isEven(m) && !Number.isInteger(n) && !isAbs(base.base)) {
        return tidyPow(tidyFn("abs", base.base), niceNumber(m * n), budget);
      }
      return tidyPow(base.base, niceNumber(m * n), budget);
    }
  }
  return pow(base, exponent);
}

/// The whole multiple of pi an argument is, or undefined.
function multipleOfPi(e: MathExpr): number | undefined {
  if (e.kind === "const") return e.name === "\\pi" ? 1 : undefined;
  if (e.kind === "num") return e.value === 0 ? 0 : undefined;
  if (e.kind === "neg") {
    const m = multipleOfPi(e.of);
    return m === undefined ? undefined : -m;
  }
  if (e.kind === "mul") {
    let pis = 0;
    let product = 1;
    for (const f of e.factors) {
      if (f.kind === "num") product *= f.value;
      else if (f.kind === "const" && f.name === "\\pi") pis++;
      else return undefined;
    }
    return pis === 1 ? product : undefined;
  }
  return undefined;
}

function tidyFn(name: string, arg: MathExpr): MathExpr {
  if (name === "ln" && arg.kind === "pow" && isEuler(arg.base)) return arg.exponent;
  if (name === "ln" && arg.kind === "fn" && arg.name === "exp") return arg.arg;
  if (name === "exp" && arg.kind === "fn" && arg.name === "ln") return arg.arg;
  if (name === "sin" || name === "cos") {
    const k = multipleOfPi(arg);
    if (k !== undefined && Number.isInteger(k)) {
      if (name === "sin") return ZERO;
      return k % 2 === 0 ? ONE : num(-1);
    }
  }
  const x = numericValue(arg);
  if (x !== undefined) {
    const v = applyFunction(name, x);
    if (Number.isFinite(v)) {
      const nice = niceNumber(Number(v.toPrecision(12)));
      const exact = (nice.kind === "num" && Number.isInteger(nice.value)) || nice.kind === "div" || nice.kind === "neg";
      const niceValue = numericValue(nice);
      if (exact && niceValue !== undefined && Math.abs(niceValue - v) <= 1e-12) return nice;
    }
  }
  return fn(name, arg);
}

/// One pass of simplification, throwing when the budget runs out.
/// @internal for the algebra system's own modules, inside `withinBudget`.
export function simplifyOnceWithin(e: MathExpr, budget: WorkBudget): MathExpr {
  budget.spend();
  const s = (x: MathExpr): MathExpr => simplifyOnceWithin(x, budget);
  switch (e.kind) {
    case "neg": return tidyNeg(s(e.of));
    case "add": return tidyAdd(e.terms.map(s), budget);
    case "mul": return tidyMul(e.factors.map(s), budget);
    case "div": return tidyDiv(s(e.top), s(e.bottom), budget);
    case "pow": return tidyPow(s(e.base), s(e.exponent), budget);
    case "fn": return tidyFn(e.name, s(e.arg));
    default: return e;
  }
}

/// Simplification to a fixed point, throwing when the budget runs out.
/// @internal for the algebra system's own modules, inside `withinBudget`.
export function simplifyWithin(e: MathExpr, budget: WorkBudget): MathExpr {
  let current = e;
  let text = printMath(current);
  for (let pass = 0; pass < SIMPLIFY_PASSES; pass++) {
    const next = simplifyOnceWithin(current, budget);
    const nextText = printMath(next);
    if (nextText === text) return next;
    current = next;
    text = nextText;
  }
  return current;
}

/// One pass of the rewriting rules over the whole tree (parts first).
/// Answers the out-of-work value when `budget` runs out.
export function simplifyOnce(expr: MathExpr, budget: WorkBudget = new WorkBudget()): MathExpr | OutOfWork {
  return withinBudget(budget, () => simplifyOnceWithin(expr, budget));
}

/// Up to `SIMPLIFY_PASSES` passes of `simplifyOnce`, stopping as soon as a
/// pass leaves the printed form unchanged. Answers the out-of-work value
/// when `budget` runs out.
export function simplifyMath(expr: MathExpr, budget: WorkBudget = new WorkBudget()): MathExpr | OutOfWork {
  return withinBudget(budget, () => simplifyWithin(expr, budget));
}
