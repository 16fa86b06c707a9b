import { describe, expect, it } from "vitest";
import { WorkBudget, isOutOfWork, withinBudget } from "./budget";
import { MAX_READ_DEPTH, readMath } from "./readMath";
import { printMath } from "./printMath";
import { simplifyMath } from "./simplify";
import { expandMath, isMultipliedOut } from "./expand";
import { compareSides, valuesMatch } from "./compare";
import { polynomialCoefficients } from "./polynomial";
import { evaluateMath } from "./evaluateMath";
import { generator, read, steps } from "./testing";
import { add, sym, type MathExpr } from "./mathExpr";

// Each level multiplies out 64 products of six copies of the level below,
// so the written-out size grows about 400-fold a level.
const RUNAWAY_EXPANSION =
  "\\left(\\sin\\left(\\left(\\sin\\left(\\left(a+b\\right)^{6}\\right)+c\\right)^{6}\\right)+d\\right)^{6}";

// These tests do a fixed amount of work counted in steps; their time limit
// only catches a hang, far above what a loaded machine takes.
const FIXED_WORK = { timeout: 300_000 };

function doubled(levels: number): MathExpr {
  let e: MathExpr = sym("x");
  for (let k = 0; k < levels; k++) e = add([e, e]);
  return e;
}

describe("work budget", () => {
  it("gives the out-of-work value with a sentence once the steps are spent", () => {
    const budget = new WorkBudget(10, Infinity);
    const answer = simplifyMath(read("x + x + 2x + \\sin^{2} x + \\cos^{2} x"), budget);
    expect(isOutOfWork(answer)).toBe(true);
    if (!isOutOfWork(answer)) return;
    expect(answer.message).toBe("That formula needs more work than the algebra system allows, so it was not worked out.");
    expect(answer.spent).toBe(10);
  });

  it("stays spent when shared by several calls", () => {
    const budget = new WorkBudget(50, Infinity);
    expect(isOutOfWork(simplifyMath(read("\\left(x + 1\\right)^{2} + \\frac{x^{2} - 1}{x - 1} + 3 x"), budget))).toBe(true);
    expect(isOutOfWork(simplifyMath(read("x"), budget))).toBe(true);
  });

  it("stops at its time limit", () => {
    let now = 0;
    // Every reading of the clock moves it on by one millisecond.
    const budget = new WorkBudget(Infinity, 3, () => now++);
    const answer = expandMath(read(RUNAWAY_EXPANSION), budget);
    expect(isOutOfWork(answer)).toBe(true);
  });

  it("passes other exceptions through", () => {
    expect(() => withinBudget(new WorkBudget(), () => {
      throw new TypeError("a fault");
    })).toThrow(TypeError);
  });

  it.each<[string, (budget: WorkBudget) => unknown]>([
    // Powers of powers whose coefficient lists would reach degree 32768.
    ["polynomial powers", (b) => polynomialCoefficients(read("\\left(\\left(x^{32}\\right)^{32}\\right)^{32}"), "x", b)],
    ["nested expansions", (b) => expandMath(read(RUNAWAY_EXPANSION), b)],
    ["whether nested expansions are multiplied out", (b) => isMultipliedOut(read(RUNAWAY_EXPANSION), b)],
    // Shared subtrees: cheap to build, 2^40 nodes written out.
    ["comparing a tree of shared parts", (b) => compareSides(doubled(40), doubled(40), "x", b)],
    ["simplifying a tree of shared parts", (b) => simplifyMath(doubled(40), b)],
  ])("runs out of work instead of freezing on %s", FIXED_WORK, (_, work) => {
    // Counted in steps alone: the work stops on its count (or on a size it
    // sees it cannot reach), whatever the machine's speed, never past it.
    const budget = steps();
    expect(isOutOfWork(work(budget))).toBe(true);
    expect(budget.spent).toBeLessThanOrEqual(budget.steps);
  });

  it("reads, works on and prints a tree at the deepest nesting it accepts", FIXED_WORK, () => {
    const depth = MAX_READ_DEPTH - 2;
    const texts = [
      Array.from({ length: depth / 2 }, () => "x").join(" + "),
      "-".repeat(depth - 1) + "x",
      "\\sqrt{".repeat(depth / 2 - 1) + "x" + "}".repeat(depth / 2 - 1),
      "(".repeat(depth - 1) + "x + 1" + ")".repeat(depth - 1),
    ];
    for (const text of texts) {
      const e = read(text);
      expect(typeof printMath(e)).toBe("string");
      expect(isOutOfWork(simplifyMath(e, steps()))).toBe(false);
      expect(isOutOfWork(expandMath(e, steps()))).toBe(false);
      expect(isOutOfWork(valuesMatch(e, e, "x", steps()))).toBe(false);
      expect(evaluateMath(e, "x", 0.5)).toBeDefined();
    }
  });

  it("refuses deeper nesting when reading", () => {
    expect(readMath("(".repeat(MAX_READ_DEPTH + 1) + "x" + ")".repeat(MAX_READ_DEPTH + 1))).toBeUndefined();
    expect(readMath(Array.from({ length: MAX_READ_DEPTH + 1 }, () => "x").join("+"))).toBeUndefined();
    expect(readMath("x+".repeat(100_000) + "x")).toBeUndefined();
  });
});

/// A small seeded generator (mulberry32), so a failure can be replayed.

// Pieces the reader knows and pieces it must refuse.
const PIECES = [
  "x", "y", "a", "e", "2", "3.5", "10", "0", " ", "+", "-", "*", "/", "^", "!", "|", "(", ")", "{", "}",
  "\\frac", "\\dfrac", "\\sqrt", "\\sqrt[", "]", "\\sin", "\\cos", "\\tan", "\\ln", "\\log", "\\exp", "\\arcsin",
  "\\sinh", "^{-1}", "^{2}", "\\left(", "\\right)", "\\left|", "\\right|", "\\lvert", "\\rvert", "\\cdot",
  "\\times", "\\pi", "π", "\\theta", "\\alpha", "\\infty", "\\operatorname", "\\,", "\\quad", "\\ ", "\\",
  "\\\\", "−", "×", "÷", "·", "_", "=", ",", ".", "'", "&", "\\text", "\\mathrm{d}", "\u0000", "é", "😀",
];

const pick = <T,>(next: () => number, list: readonly T[]): T => list[Math.floor(next() * list.length)];

/// A formula built from the reader's own grammar, to reach its paths.
function formula(next: () => number, depth: number): string {
  const leaf = (): string => pick(next, ["x", "y", "2", "3.5", "e", "\\pi", "\\theta", "0", "10"]);
  if (depth <= 0 || next() < 0.3) return leaf();
  const sub = (): string => formula(next, depth - 1);
  switch (Math.floor(next() * 12)) {
    case 0: return `${sub()} + ${sub()}`;
    case 1: return `${sub()} - ${sub()}`;
    case 2: return `${sub()} ${sub()}`;
    case 3: return `\\frac{${sub()}}{${sub()}}`;
    case 4: return `{${sub()}}^{${sub()}}`;
    case 5: return `\\sqrt{${sub()}}`;
    case 6: return `${pick(next, ["\\sin", "\\cos", "\\ln", "\\exp", "\\tan"])}${pick(next, ["", "^{-1}", "^2"])} ${sub()}`;
    case 7: return `|${sub()}|`;
    case 8: return `\\left(${sub()}\\right)`;
    case 9: return `(${sub()})!`;
    case 10: return `-${sub()}`;
    default: return `${sub()} \\cdot ${sub()}`;
  }
}

/// Random text: half free runs of pieces, half formulas with a few pieces
/// inserted or characters dropped.
function randomText(next: () => number): string {
  if (next() < 0.5) {
    const length = Math.floor(next() * 30);
    let text = "";
    for (let i = 0; i < length; i++) text += pick(next, PIECES);
    return text;
  }
  let text = formula(next, 4);
  const changes = Math.floor(next() * 3);
  for (let k = 0; k < changes; k++) {
    const at = Math.floor(next() * (text.length + 1));
    text = next() < 0.5 ? text.slice(0, at) + pick(next, PIECES) + text.slice(at) : text.slice(0, at) + text.slice(at + 1);
  }
  return text;
}

describe("reading random LaTeX-like text", () => {
  const next = generator(Number(process.env.ALGEBRA_FUZZ_SEED ?? 20261215));
  const texts = Array.from({ length: 4000 }, () => randomText(next));

  it("never throws and never spends past its budget", FIXED_WORK, () => {
    let read = 0;
    for (const text of texts) {
      const budget = new WorkBudget(400, Infinity);
      let tree;
      expect(() => (tree = readMath(text, budget)), text).not.toThrow();
      expect(budget.spent, text).toBeLessThanOrEqual(400);
      if (tree !== undefined) read++;
    }
    // The generator must reach the reader's successful paths too.
    expect(read).toBeGreaterThan(texts.length / 5);
  });

  it("reads back what it prints as the same value, and simplifies within the budget", FIXED_WORK, () => {
    for (const text of texts) {
      const tree = readMath(text, steps());
      if (tree === undefined) continue;
      const printed = printMath(tree);
      const again = readMath(printed, steps());
      // The reader may group the text differently, but never to another value.
      expect(again, `${text} printed as ${printed}`).toBeDefined();
      expect(compareSides(tree, again!, "x", steps()), `${text} printed as ${printed}`).not.toMatchObject({ kind: "different" });
      const budget = new WorkBudget(20_000, Infinity);
      let simplified;
      expect(() => (simplified = simplifyMath(tree!, budget)), text).not.toThrow();
      expect(budget.spent).toBeLessThanOrEqual(20_000);
      expect(simplified).toBeDefined();
    }
  });
});
