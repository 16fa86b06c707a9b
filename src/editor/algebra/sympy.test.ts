// The algebra system against SymPy: random formulas, written once as LaTeX
// for the reader and once in SymPy's notation, must have SymPy's values
// wherever both have one, after reading, simplifying and multiplying out;
// and a formula with one part changed, which SymPy shows to differ, must
// never compare as the same. ALGEBRA_SYMPY_COUNT and ALGEBRA_SYMPY_SEED
// make a larger or another run (tools/algebra/sympy-check).

import { spawnSync } from "node:child_process";
import { fileURLToPath } from "node:url";
import { describe, expect, it } from "vitest";
import { readMath } from "./readMath";
import { printMath } from "./printMath";
import { simplifyMath } from "./simplify";
import { expandMath } from "./expand";
import { compareSides } from "./compare";
import { estimateOf } from "./evaluateMath";
import { isOutOfWork } from "./budget";
import { generator } from "./testing";
import type { MathExpr } from "./mathExpr";

const COUNT = Number(process.env.ALGEBRA_SYMPY_COUNT ?? 400);
const SEED = Number(process.env.ALGEBRA_SYMPY_SEED ?? 20261215);
const POINTS_EACH = 6;
const PYTHON = "/usr/bin/python3";
const ORACLE = fileURLToPath(new URL("./sympy_values.py", import.meta.url));

/// A random formula in both notations. `tex` is for the reader, `code` for
/// SymPy; each child is bracketed where its notation needs it.
interface Formula {
  readonly tex: string;
  readonly code: string;
  /// Whether the LaTeX is one factor that needs no brackets as a base or
  /// a factor (a letter, a number, a bracketed or braced whole).
  readonly atomic: boolean;
}

type Next = () => number;
const pick = <T,>(next: Next, items: readonly T[]): T => items[Math.floor(next() * items.length)];

const bracket = (f: Formula, next: Next): string =>
  f.atomic ? f.tex : next() < 0.5 ? `\\left(${f.tex}\\right)` : `(${f.tex})`;

const EXPONENTS: readonly [string, string][] = [
  ["2", "2"], ["3", "3"], ["{-1}", "-1"], ["{-2}", "-2"], ["{\\frac{1}{2}}", "Rational(1,2)"],
  ["{\\frac{3}{2}}", "Rational(3,2)"], ["{\\frac{1}{3}}", "Rational(1,3)"], ["{4}", "4"], ["{\\frac{2}{3}}", "Rational(2,3)"],
];

function leaf(next: Next): Formula {
  const r = next();
  if (r < 0.55) return { tex: "x", code: "x", atomic: true };
  if (r < 0.85) {
    const n = 1 + Math.floor(next() * 9);
    return { tex: String(n), code: String(n), atomic: true };
  }
  if (r < 0.93) return { tex: "\\pi", code: "pi", atomic: true };
  return { tex: "e", code: "E", atomic: true };
}

function formula(next: Next, depth: number): Formula {
  if (depth === 0 || next() < 0.2) return leaf(next);
  const a = formula(next, depth - 1);
  const op = pick(next, ["add", "sub", "mul", "mul", "div", "pow", "sqrt", "fn", "fn", "abs", "neg"] as const);
  switch (op) {
    case "add": {
      const b = formula(next, depth - 1);
      return { tex: `${a.tex} + ${bracket(b, next)}`, code: `(${a.code}) + (${b.code})`, atomic: false };
    }
    case "sub": {
      const b = formula(next, depth - 1);
      return { tex: `${a.tex} - ${bracket(b, next)}`, code: `(${a.code}) - (${b.code})`, atomic: false };
    }
    case "mul": {
      const b = formula(next, depth - 1);
      const joint = next() < 0.5 ? " \\cdot " : " ";
      return { tex: `${bracket(a, next)}${joint}${bracket(b, next)}`, code: `(${a.code})*(${b.code})`, atomic: false };
    }
    case "div": {
      const b = formula(next, depth - 1);
      return { tex: `\\frac{${a.tex}}{${b.tex}}`, code: `(${a.code})/(${b.code})`, atomic: true };
    }
    case "pow": {
      const [tex, code] = pick(next, EXPONENTS);
      return { tex: `${bracket(a, next)}^${tex}`, code: `(${a.code})**(${code})`, atomic: false };
    }
    case "sqrt":
      return { tex: `\\sqrt{${a.tex}}`, code: `sqrt(${a.code})`, atomic: true };
    case "abs":
      return { tex: `\\left|${a.tex}\\right|`, code: `Abs(${a.code})`, atomic: true };
    case "neg":
      return { tex: `-${bracket(a, next)}`, code: `-(${a.code})`, atomic: false };
    case "fn": {
      const [name, code] = pick(next, [["sin", "sin"], ["cos", "cos"], ["exp", "exp"], ["ln", "log"]] as const);
      const r = next();
      // The ways people write a function of a formula, and its square.
      if (r < 0.15) return { tex: `\\${name}^{2}\\left(${a.tex}\\right)`, code: `${code}(${a.code})**2`, atomic: false };
      if (r < 0.3) return { tex: `\\${name}(${a.tex})^{2}`, code: `${code}(${a.code})**2`, atomic: false };
      if (r < 0.4 && name === "exp") return { tex: `e^{${a.tex}}`, code: `exp(${a.code})`, atomic: false };
      if (r < 0.5) return { tex: `\\${name}{\\left(${a.tex} \\right)}`, code: `${code}(${a.code})`, atomic: false };
      return { tex: `\\${name}\\left(${a.tex}\\right)`, code: `${code}(${a.code})`, atomic: false };
    }
  }
}

/// A point of either sign, of any size from a thousandth to fifty.
const point = (next: Next): number => (next() < 0.5 ? -1 : 1) * Math.exp(Math.log(1e-3) + next() * Math.log(5e4));

function sympyValues(exprs: readonly string[], points: readonly number[][]): (number | null)[][] {
  const run = spawnSync(PYTHON, [ORACLE], {
    input: JSON.stringify({ exprs, points }), encoding: "utf8", timeout: Math.max(120_000, exprs.length * 100), maxBuffer: 64 << 20,
  });
  if (run.status !== 0) throw new Error(`SymPy did not answer: ${run.error?.message ?? run.stderr}`);
  return (JSON.parse(run.stdout) as { values: (number | null)[][] }).values;
}

/// Whether our value at `x` agrees with SymPy's `reference`: to 1e-7
/// relative, or within the rounding error our evaluation carries.
function agreesWith(e: MathExpr, x: number, reference: number): boolean | undefined {
  const ours = estimateOf(e, "x", x, undefined);
  if (!Number.isFinite(ours.value)) return undefined;
  const difference = Math.abs(ours.value - reference);
  return difference <= 1e-7 * Math.abs(reference) || difference <= 16 * ours.error + 1e-300;
}

/// A copy of the formula with one part changed: a number, a function, an
/// exponent or an operator. SymPy decides whether that changed its values.
function nearMiss(f: Formula, next: Next): Formula | undefined {
  const changes: [RegExp, (m: string) => string, RegExp, (m: string) => string][] = [
    [/\d/g, (d) => String((Number(d) % 9) + 1), /\d/g, (d) => String((Number(d) % 9) + 1)],
    [/\\sin/g, () => "\\cos", /sin\(/g, () => "cos("],
    [/ \+ /g, () => " - ", /\) \+ \(/g, () => ") - ("],
  ];
  const [texPattern, texChange, codePattern, codeChange] = pick(next, changes);
  const texAt = [...f.tex.matchAll(texPattern)];
  const codeAt = [...f.code.matchAll(codePattern)];
  // Only a change both notations can make at the same occurrence.
  if (texAt.length === 0 || texAt.length !== codeAt.length) return undefined;
  const k = Math.floor(next() * texAt.length);
  const replace = (text: string, at: RegExpMatchArray, change: (m: string) => string) =>
    text.slice(0, at.index) + change(at[0]) + text.slice(at.index! + at[0].length);
  return { tex: replace(f.tex, texAt[k], texChange), code: replace(f.code, codeAt[k], codeChange), atomic: f.atomic };
}

/// The part of an identity that grows past a double's range at the far
/// samples: a large multiple, a square or an exponential of x.
function largePart(next: Next): Formula {
  const k = pick(next, [1, 3, 8, 40, 300]);
  return pick(next, [
    { tex: `${k}x`, code: `${k}*x`, atomic: false },
    { tex: `${k}x^{2}`, code: `${k}*x**2`, atomic: false },
    { tex: `e^{x}`, code: `exp(x)`, atomic: false },
    { tex: `x+${k}`, code: `x+${k}`, atomic: false },
    { tex: `${k}e^{x-4}`, code: `${k}*exp(x-4)`, atomic: false },
    { tex: `${k}-x^{3}`, code: `${k}-x**3`, atomic: false },
  ]);
}

/// True identities whose sides overflow or underflow a double somewhere:
/// exponentials of large arguments, hyperbolic identities, logarithms of
/// exponentials. Each side in both notations.
const OVERFLOWING: readonly ((f: Formula) => [Formula, Formula])[] = [
  (f) => [{ tex: `e^{${f.tex}} e^{-\\left(${f.tex}\\right)}`, code: `exp(${f.code})*exp(-(${f.code}))`, atomic: false }, { tex: "1", code: "1", atomic: true }],
  (f) => [{ tex: `\\cosh^{2}\\left(${f.tex}\\right)-\\sinh^{2}\\left(${f.tex}\\right)`, code: `cosh(${f.code})**2-sinh(${f.code})**2`, atomic: false }, { tex: "1", code: "1", atomic: true }],
  (f) => [{ tex: `\\ln\\left(e^{${f.tex}}\\right)`, code: `log(exp(${f.code}))`, atomic: true }, f],
  (f) => [{ tex: `\\left(e^{${f.tex}}\\right)^{0}`, code: `exp(${f.code})**0`, atomic: false }, { tex: "1", code: "1", atomic: true }],
  (f) => [{ tex: `\\frac{e^{2\\left(${f.tex}\\right)}}{e^{${f.tex}}}`, code: `exp(2*(${f.code}))/exp(${f.code})`, atomic: true }, { tex: `e^{${f.tex}}`, code: `exp(${f.code})`, atomic: false }],
  (f) => [{ tex: `e^{${f.tex}+1}`, code: `exp(${f.code}+1)`, atomic: false }, { tex: `e \\cdot e^{${f.tex}}`, code: `E*exp(${f.code})`, atomic: false }],
  (f) => [{ tex: `\\cosh\\left(${f.tex}\\right)+\\sinh\\left(${f.tex}\\right)`, code: `cosh(${f.code})+sinh(${f.code})`, atomic: false }, { tex: `e^{${f.tex}}`, code: `exp(${f.code})`, atomic: false }],
  (f) => [{ tex: `\\sinh\\left(${f.tex}\\right)`, code: `sinh(${f.code})`, atomic: false }, { tex: `\\frac{e^{${f.tex}}-e^{-\\left(${f.tex}\\right)}}{2}`, code: `(exp(${f.code})-exp(-(${f.code})))/2`, atomic: true }],
  (f) => [{ tex: `\\frac{1}{e^{${f.tex}}}`, code: `1/exp(${f.code})`, atomic: true }, { tex: `e^{-\\left(${f.tex}\\right)}`, code: `exp(-(${f.code}))`, atomic: false }],
];

function sympySame(pairs: readonly [string, string][], points: readonly number[][]): boolean[] {
  const run = spawnSync(PYTHON, [ORACLE], {
    input: JSON.stringify({ pairs, points }), encoding: "utf8", timeout: Math.max(120_000, pairs.length * 200), maxBuffer: 64 << 20,
  });
  if (run.status !== 0) throw new Error(`SymPy did not answer: ${run.error?.message ?? run.stderr}`);
  return (JSON.parse(run.stdout) as { same: boolean[] }).same;
}

describe("identities built to overflow, against SymPy", () => {
  const next = generator(SEED + 1);
  const pairs = Array.from({ length: Math.max(60, Math.floor(COUNT / 4)) }, () => pick(next, OVERFLOWING)(largePart(next)));
  // SymPy confirms each identity at moderate points, in 30 digits.
  const points = pairs.map(() => Array.from({ length: 4 }, () => (next() - 0.5) * 6));
  const same = sympySame(pairs.map(([a, b]) => [a.code, b.code]), points);

  it("never calls one different, though a side leaves a double's range at a sample", () => {
    const failures: string[] = [];
    const figures = { identities: 0, same: 0, unknown: 0 };
    pairs.forEach(([a, b], i) => {
      if (!same[i]) return;
      const left = readMath(a.tex);
      const right = readMath(b.tex);
      if (left === undefined || right === undefined) {
        failures.push(`${a.tex} or ${b.tex} did not read`);
        return;
      }
      figures.identities++;
      const answer = compareSides(left, right, "x");
      if (isOutOfWork(answer)) return;
      if (answer.kind === "different") failures.push(`${a.tex} against ${b.tex}: different at x = ${answer.at} (${answer.left}, ${answer.right})`);
      else figures[answer.kind]++;
    });
    console.log(`SymPy overflowing identities: ${JSON.stringify(figures)}`);
    expect(figures.identities).toBeGreaterThan(pairs.length / 2);
    expect(failures).toEqual([]);
  });
});

describe("the algebra system against SymPy", () => {
  const next = generator(SEED);
  const formulas = Array.from({ length: COUNT }, () => formula(next, 1 + Math.floor(next() * 4)));
  const points = formulas.map(() => Array.from({ length: POINTS_EACH }, () => point(next)));
  const misses = formulas.map((f) => nearMiss(f, next));
  const missPoints = misses.map(() => Array.from({ length: POINTS_EACH * 2 }, () => point(next)));
  const [values, missValues, originalAtMiss] = (() => {
    const kept = misses.map((m, i) => (m === undefined ? formulas[i] : m));
    const all = sympyValues(
      [...formulas.map((f) => f.code), ...kept.map((f) => f.code), ...formulas.map((f) => f.code)],
      [...points, ...missPoints, ...missPoints]);
    return [all.slice(0, COUNT), all.slice(COUNT, 2 * COUNT), all.slice(2 * COUNT)];
  })();

  it("reads, simplifies and multiplies out to SymPy's values", () => {
    const failures: string[] = [];
    const figures = { formulas: COUNT, read: 0, compared: 0, outOfWork: 0 };
    formulas.forEach((f, i) => {
      const tree = readMath(f.tex);
      if (tree === undefined) {
        failures.push(`${f.tex} did not read`);
        return;
      }
      figures.read++;
      const forms: [string, MathExpr][] = [["read", tree]];
      const simplified = simplifyMath(tree);
      const expanded = expandMath(tree);
      if (isOutOfWork(simplified) || isOutOfWork(expanded)) figures.outOfWork++;
      if (!isOutOfWork(simplified)) forms.push(["simplified", simplified]);
      if (!isOutOfWork(expanded)) {
        const both = simplifyMath(expanded);
        if (!isOutOfWork(both)) forms.push(["expanded and simplified", both]);
      }
      points[i].forEach((x, k) => {
        const reference = values[i][k];
        if (reference === null) return;
        for (const [form, e] of forms) {
          const agreement = agreesWith(e, x, reference);
          if (agreement === undefined) continue;
          figures.compared++;
          if (!agreement) {
            failures.push(`${f.tex} (${f.code}) ${form} as ${printMath(e)}: at x = ${x} SymPy gives ${reference}`);
          }
        }
      });
    });
    console.log(`SymPy check: ${JSON.stringify(figures)}`);
    expect(failures).toEqual([]);
  });

  it("never calls a formula with one part changed the same, where SymPy shows it differs", () => {
    const failures: string[] = [];
    let pairs = 0;
    misses.forEach((miss, i) => {
      if (miss === undefined) return;
      // SymPy must see a real difference at a point where both have a value.
      const differs = missPoints[i].some((x, k) => {
        const a = originalAtMiss[i][k];
        const b = missValues[i][k];
        return a !== null && b !== null && Math.abs(a - b) > 1e-6 * Math.max(1, Math.abs(a), Math.abs(b));
      });
      if (!differs) return;
      const a = readMath(formulas[i].tex);
      const b = readMath(miss.tex);
      if (a === undefined || b === undefined) return;
      pairs++;
      const answer = compareSides(a, b, "x");
      if (!isOutOfWork(answer) && answer.kind === "same") failures.push(`${formulas[i].tex} against ${miss.tex}`);
    });
    console.log(`SymPy near misses: ${pairs} pairs that differ`);
    expect(pairs).toBeGreaterThan(COUNT / 10);
    expect(failures).toEqual([]);
  });
});
