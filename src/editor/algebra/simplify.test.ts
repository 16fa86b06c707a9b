import { describe, expect, it } from "vitest";
import { simplifyMath, simplifyOnce } from "./simplify";
import { niceNumber, numericValue, recogniseValue, splitCoefficient } from "./numbers";
import { dividePolynomials, polynomialCoefficients } from "./polynomial";
import { printMath } from "./printMath";
import { read, printed } from "./testing";

describe("simplifyMath", () => {
  it.each<[string, string]>([
    ["\\sin^{2} x + \\cos^{2} x + 3", "4"],
    ["\\sin^{2} x + 3 + \\cos^{2} x", "4"],
    ["\\cos^{2}\\left(2 t\\right) + \\sin^{2}\\left(2t\\right)", "1"],
    ["\\sin^{2} x + \\cos^{2} y", "\\sin^{2} x + \\cos^{2} y"],
    ["x + x + 2x", "4 x"],
    ["x - x", "0"],
    ["2 + 3", "5"],
    ["-x - x", "-2 x"],
    ["3y - x + 2x", "3 y + x"],
    ["x + \\frac{1}{2}", "x + \\frac{1}{2}"],
    ["\\frac{1}{2} + \\frac{1}{3}", "\\frac{5}{6}"],
    ["x^{2} x^{3}", "x^{5}"],
    ["x \\cdot \\frac{1}{x}", "1"],
    ["\\frac{x^{3}}{x}", "x^{2}"],
    ["\\frac{x}{x^{3}}", "\\frac{1}{x^{2}}"],
    ["\\frac{x^{2}-1}{x-1}", "x + 1"],
    ["\\frac{x^{3}-1}{x-1}", "x^{2} + x + 1"],
    ["\\frac{x^{2}+1}{x-1}", "\\frac{x^{2} + 1}{x - 1}"],
    ["\\frac{6x}{4}", "\\frac{3 x}{2}"],
    ["\\frac{-6x}{4}", "-\\frac{3 x}{2}"],
    ["\\frac{1}{\\sqrt{2}}", "\\frac{\\sqrt{2}}{2}"],
    ["\\frac{1}{\\sqrt{4}}", "\\frac{1}{2}"],
    ["\\frac{2}{\\sqrt{2}}", "\\sqrt{2}"],
    ["x^{-2}", "\\frac{1}{x^{2}}"],
    ["x^{-1}", "\\frac{1}{x}"],
    ["4^{\\frac{1}{2}}", "2"],
    ["2^{\\frac{1}{2}}", "\\sqrt{2}"],
    ["\\left(x^{2}\\right)^{3}", "x^{6}"],
    ["2^{3}", "8"],
    ["2^{10}", "2^{10}"],
    ["\\left(\\frac{1}{2}\\right)^{3}", "\\frac{1}{8}"],
    ["x^{1}", "x"],
    ["x^{0}", "1"],
    ["\\cos\\left(3 \\pi\\right)", "-1"],
    ["\\cos\\left(2 \\pi\\right)", "1"],
    ["\\sin\\left(-\\pi\\right)", "0"],
    ["\\cos 0", "1"],
    ["\\ln 1", "0"],
    ["\\ln 2", "\\ln 2"],
    ["\\sin\\left(\\frac{\\pi}{2}\\right)", "\\sin\\left(\\frac{\\pi}{2}\\right)"],
    ["e^{\\ln x}", "x"],
    ["\\ln e^{x}", "x"],
    ["\\ln\\left(\\exp x\\right)", "x"],
    ["\\exp\\left(\\ln x\\right)", "x"],
    ["5!", "120"],
    ["2.5!", "2.5!"],
    ["|-3|", "3"],
    ["\\pi \\pi", "\\pi \\pi"],
    ["\\pi^{2} \\pi^{3}", "\\pi^{5}"],
    ["2 \\cdot 3 x", "6 x"],
    ["x \\cdot 2", "2 x"],
    ["y x", "x y"],
    ["\\sin x \\cdot x^{2}", "x^{2} \\sin x"],
    ["e^{x} x", "x e^{x}"],
    ["\\cos x \\sin x", "\\cos x \\sin x"],
    ["x \\cdot \\left(-y\\right)", "-x y"],
    ["0 \\cdot \\sin x", "0"],
    ["3 \\cdot \\frac{x}{2}", "\\frac{3 x}{2}"],
    ["\\frac{-x}{y}", "-\\frac{x}{y}"],
    ["\\frac{x}{-y}", "-\\frac{x}{y}"],
    ["\\frac{x}{-1}", "-x"],
    ["\\frac{x}{-2}", "-\\frac{x}{2}"],
    ["\\frac{\\frac{a}{b}}{c}", "\\frac{a}{b c}"],
    ["\\frac{a}{\\frac{b}{c}}", "\\frac{a c}{b}"],
    ["\\frac{x}{1}", "x"],
    ["\\frac{0}{x}", "0"],
    ["\\frac{6}{3}", "2"],
    ["\\frac{6}{4}", "\\frac{3}{2}"],
    ["--x", "x"],
    ["-(3)", "-3"],
  ])("%s simplifies to %s", (text, result) => {
    expect(printed(simplifyMath(read(text)))).toBe(result);
  });

  // An even inner power loses the sign of its base, so its root is the
  // absolute value; a whole outer power or an odd inner one keeps it.
  it.each<[string, string]>([
    ["\\sqrt{x^{2}}", "\\left|x\\right|"],
    ["\\sqrt{x \\cdot x}", "\\left|x\\right|"],
    ["\\sqrt{\\left(x-1\\right)^{2}}", "\\left|x - 1\\right|"],
    ["\\sqrt{x^{6}}", "\\left|x\\right|^{3}"],
    ["\\sqrt{x^{4}}", "x^{2}"],
    ["\\left(x^{2}\\right)^{\\frac{3}{2}}", "\\left|x\\right|^{3}"],
    ["\\left(x^{3}\\right)^{\\frac{1}{3}}", "x"],
    ["\\sqrt{\\left|x\\right|^{2}}", "\\left|x\\right|"],
    ["\\left|x\\right|^{2}", "x^{2}"],
    ["\\left(\\sqrt{x}\\right)^{2}", "x"],
  ])("%s simplifies to %s, keeping the sign", (text, result) => {
    expect(printed(simplifyMath(read(text)))).toBe(result);
  });

  it.each<[string, string]>([
    ["\\frac{1}{\\frac{1}{x-x}}", "\\frac{1}{\\frac{1}{0}}"],
    ["0 \\cdot \\frac{1}{0}", "\\frac{0}{0}"],
    ["\\frac{0}{\\frac{1}{0}}", "\\frac{0}{\\frac{1}{0}}"],
  ])("keeps a division by zero in %s without a value", (text, result) => {
    expect(printed(simplifyMath(read(text)))).toBe(result);
  });

  it("leaves 0/0 without a value instead of calling it 0 or 1", () => {
    expect(printed(simplifyMath(read("\\frac{0}{0}")))).toBe("\\frac{0}{0}");
    expect(printed(simplifyMath(read("\\frac{0 x}{0}")))).toBe("\\frac{0}{0}");
  });

  it("finds sin² + cos² once per pass", () => {
    // The reader nests the sum, so the pair meets only after flattening.
    const e = read("\\sin^{2} x + 3 + \\cos^{2} x");
    expect(printed(simplifyOnce(e))).toBe("\\sin^{2} x + \\cos^{2} x + 3");
    expect(printed(simplifyMath(e))).toBe("4");
  });

  it("stops once a pass changes nothing", () => {
    const e = read("x + y");
    const answer = simplifyMath(e);
    expect(printed(answer)).toBe("x + y");
  });
});

describe("numbers", () => {
  it.each<[number, string]>([
    [3, "3"],
    [-4, "-4"],
    [0.5, "\\frac{1}{2}"],
    [-0.75, "-\\frac{3}{4}"],
    [1 / 3, "\\frac{1}{3}"],
    [0.625, "\\frac{5}{8}"],
    [0.1, "0.1"],
    [1 / 7, "0.1428571429"],
  ])("niceNumber(%d) is %s", (v, text) => {
    expect(printMath(niceNumber(v))).toBe(text);
  });

  it.each<[number, string | undefined]>([
    [2.0000001, "2"],
    [-3, "-3"],
    [0.3333334, "\\frac{1}{3}"],
    [-0.5, "-\\frac{1}{2}"],
    [1 / 9, "\\frac{1}{9}"],
    [5 / 12, "\\frac{5}{12}"],
    [Math.E, "e"],
    [3 * Math.E, "3 e"],
    [Math.E / 4, "\\frac{e}{4}"],
    [Math.PI, "\\pi"],
    [2 * Math.PI, "2 \\pi"],
    [Math.PI / 2, "\\frac{\\pi}{2}"],
    [5 * Math.PI, undefined],
    [1.2345, undefined],
    [0.1, undefined],
    [NaN, undefined],
    [Infinity, undefined],
  ])("recogniseValue(%d) is %s", (v, text) => {
    const e = recogniseValue(v);
    expect(e === undefined ? undefined : printMath(e)).toBe(text);
  });

  it.each<[string, number | undefined]>([
    ["3", 3],
    ["-3", -3],
    ["\\frac{1}{2}", 0.5],
    ["-\\frac{3}{4}", -0.75],
    ["\\frac{-1}{-2}", 0.5],
    ["2 \\cdot 3", undefined],
    ["\\frac{1}{0}", undefined],
    ["x", undefined],
    ["\\pi", undefined],
  ])("numericValue(%s) is %s", (text, value) => {
    expect(numericValue(read(text))).toBe(value);
  });

  it.each<[string, number, string | undefined]>([
    ["3 \\left(x y\\right)", 3, "x y"],
    ["3 x", 3, "x"],
    ["-2x", -2, "x"],
    ["-\\frac{1}{2} x", -0.5, "x"],
    ["2 \\cdot 3", 6, undefined],
    ["\\frac{1}{2}", 0.5, undefined],
    ["\\sin x", 1, "\\sin x"],
    ["-\\left(4 \\pi\\right)", -4, "\\pi"],
  ])("splitCoefficient(%s) is %d times %s", (text, coefficient, body) => {
    const split = splitCoefficient(read(text));
    expect(split.coefficient).toBe(coefficient);
    expect(split.body === undefined ? undefined : printMath(split.body)).toBe(body);
  });
});

describe("polynomials", () => {
  it.each<[string, number[] | undefined]>([
    ["x^{2} - 1", [-1, 0, 1]],
    ["\\left(x+1\\right)^{2}", [1, 2, 1]],
    ["3", [3]],
    ["2 x \\cdot x - x", [0, -1, 2]],
    ["x^{0}", [1]],
    ["x y", undefined],
    ["\\pi x", undefined],
    ["x^{33}", undefined],
    ["x^{-1}", undefined],
    ["x^{1.5}", undefined],
    ["\\frac{x}{2}", undefined],
    ["\\sin x", undefined],
  ])("the coefficients of %s in x", (text, list) => {
    expect(polynomialCoefficients(read(text), "x")).toEqual(list);
  });

  it.each<[string, string, string | undefined]>([
    ["x^{2}-1", "x-1", "x + 1"],
    ["x^{3} - 1", "x - 1", "x^{2} + x + 1"],
    ["x^{2} - x", "x", "x - 1"],
    ["2x^{2} - 2", "x + 1", "2 x - 2"],
    ["-x^{2} + 1", "x + 1", "-x + 1"],
    ["x^{2} + 1", "x - 1", undefined],
    ["x", "2", undefined],
    ["x", "x^{2}", undefined],
    ["x^{2}", "3 x", undefined],
    ["x^{2} + x", "3x + 3", undefined],
    ["x^{2} + x", "4x + 4", "0.25 x"],
    ["x^{2} - 1", "0 x^{2} + x - 1", "x + 1"],
    ["x^{2} y", "x", undefined],
  ])("(%s) / (%s) is %s", (top, bottom, quotient) => {
    expect(printed(dividePolynomials(read(top), read(bottom), "x"))).toBe(quotient);
  });
});
