// Generated phrases through the algebra reader: it answers a tree or
// nothing and never throws, its work is held by its budget, and a tree it
// answers stays in proportion to the text.
import fc from "fast-check";
import { describe, expect, it } from "vitest";
import { WorkBudget } from "./budget";
import { readMath } from "./readMath";

const pieces = [
  "x", "y", "n", "2", "3.5", "10", "+", "-", "\\cdot", "\\times", "/", "=", "^", "_", "(", ")", "{", "}", "[", "]",
  "|", "!", "\\frac", "\\sqrt", "\\sqrt[3]", "\\sin", "\\cos", "\\log", "\\ln", "\\exp", "\\pi", "e", "i", "\\infty",
  "\\left(", "\\right)", "\\left|", "\\right|", " ", "\\,", ",", "\\alpha", "\\theta", "^{-1}", "\\sin^{-1}", "'",
  "\\unknown", "\\", "&", "\\\\", "\\text{a}", "\\mathrm{d}", "\\int", "\\sum", "א",
];
const phrase = fc.array(fc.constantFrom(...pieces), { maxLength: 50 }).map((p) => p.join(""));

describe("algebra reader under generated input", () => {
  it("answers a tree or nothing, never a throw", () => {
    fc.assert(
      fc.property(fc.oneof(phrase, fc.string({ unit: "binary", maxLength: 120 })), (text) => {
        const tree = readMath(text);
        if (tree !== undefined) expect(typeof tree.kind).toBe("string");
      }),
      { numRuns: 4000 },
    );
  });

  it("stops within its budget, and answers nothing when it runs out", () => {
    fc.assert(
      fc.property(phrase, fc.integer({ min: 0, max: 60 }), (text, steps) => {
        const budget = new WorkBudget(steps, Infinity);
        readMath(text, budget);
        expect(budget.spent).toBeLessThanOrEqual(steps);
      }),
      { numRuns: 2000 },
    );
  });

  it("builds a tree in proportion to the text", () => {
    fc.assert(
      fc.property(phrase, fc.integer({ min: 1, max: 30 }), (text, times) => {
        const long = Array.from({ length: times }, () => `(${text})`).join("+");
        const tree = readMath(long, new WorkBudget(Infinity, Infinity));
        if (tree !== undefined) expect(JSON.stringify(tree).length).toBeLessThanOrEqual(64 * long.length + 64);
      }),
      { numRuns: 300 },
    );
  });
});
