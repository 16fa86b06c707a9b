import { describe, expect, it } from "vitest";
import {
  SAMPLE_POINTS, antiderivativeMatches, compareSides, derivativeMatches, differByConstant, valuesMatch,
} from "./compare";
import { read } from "./testing";

describe("compareSides", () => {
  it.each<[string, string, unknown]>([
    ["x^{2}", "x", { kind: "different", at: 2, left: 4, right: 2 }],
    ["\\left(x+1\\right)^{2}", "x^{2} + 1", { kind: "different", at: 1, left: 4, right: 2 }],
    ["\\left(x+1\\right)^{2}", "x^{2} + 2x + 1", { kind: "same" }],
    ["\\frac{x^{2}-1}{x-1}", "x + 1", { kind: "same" }],
    // They differ at the first negative sample; the simplest witness is -1.
    ["\\sqrt{x^{2}}", "x", { kind: "different", at: -1, left: 1, right: -1 }],
    // A side without a value where the other has one is a difference.
    ["\\sqrt{x} \\sqrt{x}", "x", { kind: "different", at: -1, left: NaN, right: -1 }],
    // No sample has a value at all.
    ["\\sqrt{-1 - x^{2}}", "\\sqrt{-1 - x^{2}}", { kind: "unknown" }],
    // 0/x has no value at 0, which is no sample point.
    ["x^{2} + 1", "x^{2} + 1 + \\frac{0}{x}", { kind: "same" }],
  ])("%s against %s", (a, b, result) => {
    expect(compareSides(read(a), read(b), "x")).toEqual(result);
  });

  it("uses the sample itself as the witness when other letters occur", () => {
    const result = compareSides(read("x + y"), read("x + 2y"), "x");
    // Sample 0 gives the first other letter the second sample point.
    const [x, y] = SAMPLE_POINTS;
    expect(result).toEqual({ kind: "different", at: x, left: x + y, right: x + 2 * y });
  });

  it("skips simple witnesses where a side has no value", () => {
    // Both agree at every simple value except where they are undefined;
    // 1/(x-1) is undefined at 1, so the witness is the next value.
    const result = compareSides(read("\\frac{1}{x - 1}"), read("\\frac{1}{x - 1} + x"), "x");
    expect(result).toEqual({ kind: "different", at: 2, left: 1, right: 3 });
  });
});

describe("false identities", () => {
  // Each agreed at the old ten points in [-2.8, 3.1], with a tolerance
  // floored at 1 and infinities passing through the evaluator.
  it.each<[string, string, string]>([
    ["\\left|x-5\\right|", "5-x", "x"],
    ["\\left|y-4\\right|", "4-y", "y"],
    ["\\sin\\left(1000\\pi x\\right)", "0", "x"],
    ["x", "x+10^{-10}", "x"],
    ["\\frac{1}{\\frac{1}{x-x}}", "0", "x"],
    ["e^{x}", "e^{x} + 10^{-12}", "x"],
  ])("%s is not %s", (a, b, letter) => {
    expect(compareSides(read(a), read(b), letter)).toMatchObject({ kind: "different" });
    expect(valuesMatch(read(a), read(b), letter)).toBe(false);
  });

  it.each<[string, string]>([
    // Rounding leaves a tiny remainder of large values: still the same.
    ["\\left(x+1\\right)^{2} - x^{2} - 2x", "1"],
    ["\\sin^{2} x + \\cos^{2} x - 1", "0"],
    ["x^{3} - x^{3}", "0"],
  ])("%s is %s within rounding", (a, b) => {
    expect(compareSides(read(a), read(b), "x")).toEqual({ kind: "same" });
  });
});

describe("sides out of the range of a double", () => {
  // True identities whose parts overflow or underflow at the far samples
  // (e^x is no double past x = 709.8): those samples are no witnesses.
  it.each<[string, string]>([
    ["e^{x}e^{-x}", "1"],
    ["\\cosh^{2} x-\\sinh^{2} x", "1"],
    ["\\ln\\left(e^{x}\\right)", "x"],
    ["\\left(e^{8y e^{x-4}}\\right)^{0}", "1"],
    ["e^{x^{2}} e^{-x^{2}}", "1"],
    ["\\frac{e^{2x}}{e^{x}}", "e^{x}"],
    // Only the smallest sample fits: the far ones are tried again smaller.
    ["e^{10^{6} x} e^{-10^{6} x}", "1"],
  ])("%s is %s", (a, b) => {
    expect(compareSides(read(a), read(b), "x")).toEqual({ kind: "same" });
  });

  it.each<[string, string]>([
    // A difference that only shows where the far samples are made smaller.
    ["e^{10^{6} x} e^{-10^{6} x}", "\\frac{\\left|x\\right|}{x}"],
    // Out of range at the far samples, different at the near ones.
    ["e^{x}e^{-x}", "1 + 10^{-6}"],
    ["\\ln\\left(e^{x}\\right)", "x + 10^{-6}"],
  ])("%s is not %s", (a, b) => {
    expect(compareSides(read(a), read(b), "x")).toMatchObject({ kind: "different" });
  });

  it("still counts a side without a value in its domain as a difference", () => {
    expect(compareSides(read("\\sqrt{x} \\sqrt{x}"), read("x"), "x")).toEqual({ kind: "different", at: -1, left: NaN, right: -1 });
    expect(compareSides(read("\\ln\\left(e^{x}\\right)"), read("\\left|x\\right|"), "x")).toEqual({ kind: "different", at: -1, left: -1, right: 1 });
  });
});

describe("quotients of polynomials, decided exactly", () => {
  it.each<[string, string, unknown]>([
    // Below the sampling tolerance, yet not the same polynomial.
    ["\\left(x+1\\right)^{2}", "x^{2}+2x+1+10^{-12}", { kind: "different", at: 1, left: 4, right: 4 + 1e-12 }],
    ["\\left(x+1\\right)^{2}", "x^{2}+2x+1", { kind: "same" }],
    ["\\frac{x^{2}-1}{x-1}", "x+1", { kind: "same" }],
    ["\\frac{1}{x}+\\frac{1}{x+1}", "\\frac{2x+1}{x^{2}+x}", { kind: "same" }],
    ["\\frac{1}{x}+\\frac{1}{x+1}", "\\frac{2x+1}{x^{2}+x} + 10^{-15}", { kind: "different", at: 1, left: 1.5, right: 1.5 + 1e-15 }],
    // Decimals are the numbers written: 0.1 + 0.2 is 0.3.
    ["0.1x + 0.2x", "0.3x", { kind: "same" }],
    ["\\frac{x}{3}", "0.333333333x", { kind: "different", at: 1, left: 1 / 3, right: 0.333333333 }],
    // No sample has a value in doubles: 10^400 is out of range.
    ["\\frac{\\left(10^{200} x\\right)^{2}}{\\left(10^{200}\\right)^{2}}", "x^{2}", { kind: "same" }],
    // Other letters too.
    ["\\left(x+y\\right)^{2}", "x^{2}+2xy+y^{2}", { kind: "same" }],
  ])("%s against %s", (a, b, result) => {
    expect(compareSides(read(a), read(b), "x")).toEqual(result);
  });

  it("gives a witness at a sample when other letters occur", () => {
    const result = compareSides(read("\\left(x+y\\right)^{2}"), read("x^{2}+2xy+y^{2}+10^{-12}"), "x");
    expect(result).toMatchObject({ kind: "different", at: SAMPLE_POINTS[0] });
  });

  it("leaves a bottom that is zero everywhere to the samples", () => {
    expect(compareSides(read("\\frac{1}{\\frac{1}{x-x}}"), read("0"), "x")).toMatchObject({ kind: "different" });
  });
});

describe("numeric matches", () => {
  it.each<[string, string, boolean]>([
    ["\\frac{1}{x}", "-\\frac{1}{x^{2}}", true],
    ["\\frac{1}{x}", "\\frac{1}{x^{2}}", false],
    ["x^{2}", "2x", true],
    ["\\sin x", "\\cos x", true],
    ["e^{a x}", "a e^{a x}", true],
    ["x^{3}", "3x", false],
    // Fewer than three usable samples.
    ["\\sqrt{-x^{2}}", "0", false],
  ])("derivativeMatches(%s, %s)", (f, d, answer) => {
    expect(derivativeMatches(read(f), read(d), "x")).toBe(answer);
  });

  it("antiderivativeMatches differentiates the antiderivative", () => {
    expect(antiderivativeMatches(read("2x"), read("x^{2} + 7"), "x")).toBe(true);
    expect(antiderivativeMatches(read("x^{2}"), read("2x"), "x")).toBe(false);
  });

  it.each<[string, string, boolean]>([
    ["\\frac{x^{2}-1}{x-1}", "x + 1", true],
    ["x", "x + 0.00000001", false],
    ["x", "x + 0.0000000001", false],
    ["a x", "x a", true],
    ["\\ln\\left(-1 - x^{2}\\right)", "\\ln\\left(-1 - x^{2}\\right)", false],
  ])("valuesMatch(%s, %s)", (a, b, answer) => {
    expect(valuesMatch(read(a), read(b), "x")).toBe(answer);
  });

  it.each<[string, string, boolean]>([
    ["x^{2} + 5", "x^{2}", true],
    ["\\sin^{2} x", "-\\cos^{2} x", true],
    ["x^{2}", "x", false],
    ["\\ln x + 1", "\\ln x", true],
    // Only two of the points are above 2.
    ["\\ln\\left(x - 2\\right) + 3", "\\ln\\left(x - 2\\right)", false],
    // Other letters take another sample value at every point, so a letter
    // left over is no constant.
    ["a x + c", "a x", false],
    ["a x + 2", "a x", true],
  ])("differByConstant(%s, %s)", (a, b, answer) => {
    expect(differByConstant(read(a), read(b), "x")).toBe(answer);
  });
});
