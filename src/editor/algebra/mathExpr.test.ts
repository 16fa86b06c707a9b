import { describe, expect, it } from "vitest";
import {
  deriv, hasDerivative, hasLetter, lettersOf, num, otherLetters, replaceLetter, sym, type MathExpr,
} from "./mathExpr";
import { replaceSubexpression } from "./subexpression";
import { readMath } from "./readMath";
import { read } from "./testing";
import { printMath } from "./printMath";


describe("tree utilities", () => {
  it.each<[string, string, boolean]>([
    ["x^{2} + y", "y", true],
    ["\\sin\\left(\\theta\\right)", "\\theta", true],
    ["e^{2}", "e", false],
    ["\\pi x", "\\pi", false],
  ])("hasLetter(%s, %s)", (text, letter, has) => {
    expect(hasLetter(read(text), letter)).toBe(has);
  });

  it("lists the letters of a tree, never the constants", () => {
    expect([...lettersOf(read("a x^{2} + \\alpha e^{b} + \\pi"))].sort()).toEqual(["\\alpha", "a", "b", "x"]);
  });

  it("finds derivative nodes", () => {
    expect(hasDerivative(read("x^{2}"))).toBe(false);
    expect(hasDerivative({ kind: "add", terms: [num(1), deriv(sym("x"), "x")] })).toBe(true);
  });

  it("replaces a letter everywhere", () => {
    expect(printMath(replaceLetter(read("x^{2} + \\sin x"), "x", read("t + 1")))).toBe(
      "\\left(t + 1\\right)^{2} + \\sin\\left(t + 1\\right)");
  });

  it("replaces subexpressions by their printed form, whole matches first", () => {
    const e = read("\\left(x+1\\right)^{2} + \\sin\\left(x + 1\\right) + x");
    expect(printMath(replaceSubexpression(e, read("x + 1"), sym("u")))).toBe("u^{2} + \\sin u + x");
    // The target is found by its print, so a differently built tree matches.
    expect(printMath(replaceSubexpression(read("2 x + 1"), read("2x+1"), sym("u")))).toBe("u");
  });

  it("orders the other letters by first appearance, depth first", () => {
    expect(otherLetters([read("a x + \\frac{b}{c}"), read("c a + d^{x}")], "x")).toEqual(["a", "b", "c", "d"]);
    expect(otherLetters([read("y^{z} + x")], "y")).toEqual(["z", "x"]);
  });
});
