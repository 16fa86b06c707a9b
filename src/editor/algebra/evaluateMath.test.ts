import { describe, expect, it } from "vitest";
import { evaluateMath, factorial } from "./evaluateMath";
import { readMath } from "./readMath";
import { read } from "./testing";
import { constant, deriv, sym, type MathExpr } from "./mathExpr";


describe("evaluateMath", () => {
  it.each<[string, number, number | undefined]>([
    ["5!", 0, 120],
    ["0!", 0, 1],
    ["1!", 0, 1],
    ["2.5!", 0, undefined],
    ["(-1)!", 0, undefined],
    ["\\frac{1}{x}", 0, undefined],
    ["\\frac{1}{x}", 4, 0.25],
    ["\\sqrt{x}", -1, undefined],
    ["x^{2} + 1", 3, 10],
    ["\\pi", 0, Math.PI],
    ["e^{x}", 1, Math.E],
    ["\\ln e", 0, 1],
    ["\\log e", 0, 1],
    ["\\cot x", 1, 1 / Math.tan(1)],
    ["\\sec x", 1, 1 / Math.cos(1)],
    ["\\csc x", 1, 1 / Math.sin(1)],
    ["\\arcsin x + \\arccos x", 0.3, Math.PI / 2],
    ["\\arctan 1", 0, Math.PI / 4],
    ["\\sinh x - \\cosh x + \\tanh 0", 2, Math.sinh(2) - Math.cosh(2)],
    ["\\exp x", 0, 1],
    ["|x - 5|", 2, 3],
    ["x - y", 1, undefined],
  ])("%s at x = %d", (text, x, value) => {
    const got = evaluateMath(read(text), "x", x);
    if (value === undefined) expect(got).toBeUndefined();
    else expect(got).toBeCloseTo(value, 12);
  });

  it("answers an infinite value only when infinite results are allowed", () => {
    expect(evaluateMath(read("\\frac{1}{x}"), "x", 0, true)).toBe(Infinity);
    expect(evaluateMath(read("\\ln x"), "x", 0, true)).toBe(-Infinity);
    expect(evaluateMath(read("\\sqrt{x}"), "x", -1, true)).toBeUndefined();
  });

  it("takes the other letters from a map or a record", () => {
    const e = read("x + 2y");
    expect(evaluateMath(e, "x", 1)).toBeUndefined();
    expect(evaluateMath(e, "x", 1, new Map([["y", 2]]))).toBe(5);
    expect(evaluateMath(e, "x", 1, { y: 3 })).toBe(7);
    expect(evaluateMath(read("\\theta + x"), "x", 1, { "\\theta": 1 })).toBe(2);
  });

  it("evaluates a formula without letters under a letter that never occurs", () => {
    expect(evaluateMath(read("2^{10} - 3!"), "\0", 0)).toBe(1018);
    expect(evaluateMath(read("2 x"), "\0", 0)).toBeUndefined();
  });

  it("gives no value for derivatives and for infinity", () => {
    expect(evaluateMath(deriv(sym("x"), "x"), "x", 1)).toBeUndefined();
    expect(evaluateMath(constant("\\infty"), "x", 1, true)).toBeUndefined();
  });

  it("stops multiplying once a factorial is infinite", () => {
    expect(factorial(170)).toBeGreaterThan(7e306);
    expect(factorial(171)).toBe(Infinity);
    // A huge argument must answer at once instead of counting to it.
    expect(factorial(1e15)).toBe(Infinity);
  });
});
