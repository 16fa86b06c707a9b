import { describe, expect, it } from "vitest";
import { readMath } from "./readMath";
import { read } from "./testing";
import { printMath } from "./printMath";
import { E, HALF, PI, add, deriv, div, fn, mul, neg, num, pow, sym, type MathExpr } from "./mathExpr";

const x = sym("x");
const y = sym("y");


describe("readMath", () => {
  it.each<[string, MathExpr]>([
    ["2x", mul([num(2), x])],
    ["2 \\cdot 3", mul([num(2), num(3)])],
    ["x - y", add([x, neg(y)])],
    ["\\sin^{-1} x", fn("arcsin", x)],
    ["\\cos^{-1} x", fn("arccos", x)],
    ["\\tan^{-1}x", fn("arctan", x)],
    ["\\sin^2 x", pow(fn("sin", x), num(2))],
    ["x^2^3", pow(x, pow(num(2), num(3)))],
    ["|x| + 2|y|", add([fn("abs", x), mul([num(2), fn("abs", y)])])],
    ["||x||", fn("abs", fn("abs", x))],
    ["\\lvert x \\rvert", fn("abs", x)],
    ["\\left|x\\right|", fn("abs", x)],
    ["\\left( x + 1 \\right)^{2}", pow(add([x, num(1)]), num(2))],
    ["\\sin 2x y", fn("sin", mul([mul([num(2), x]), y]))],
    ["\\sin x y", mul([fn("sin", x), y])],
    ["\\sin 2 \\cos x", mul([fn("sin", num(2)), fn("cos", x)])],
    ["\\frac{1}{x}", div(num(1), x)],
    ["\\dfrac{1}{2}", div(num(1), num(2))],
    ["\\tfrac{a}{b}", div(sym("a"), sym("b"))],
    ["\\sqrt{x}", pow(x, HALF)],
    ["\\pi", PI],
    ["π", PI],
    ["e^x", pow(E, x)],
    ["\\theta", sym("\\theta")],
    ["\\Omega", sym("\\Omega")],
    ["ab", mul([sym("a"), sym("b")])],
    ["3.5", num(3.5)],
    ["5!", fn("factorial", num(5))],
    ["x!!", fn("factorial", fn("factorial", x))],
    ["3 × 4", mul([num(3), num(4)])],
    ["6 ÷ 2", div(num(6), num(2))],
    ["a − b", add([sym("a"), neg(sym("b"))])],
    ["a – b", add([sym("a"), neg(sym("b"))])],
    ["2 · 3 ⋅ 4", mul([mul([num(2), num(3)]), num(4)])],
    ["x \\times y", mul([x, y])],
    ["-x", neg(x)],
    ["+x", x],
    ["--x", neg(neg(x))],
    ["x / y z", mul([div(x, y), sym("z")])],
    ["x\\,y\\;z\\:w\\!v\\quad u\\qquad t\\ s", mul([mul([mul([mul([mul([mul([mul([x, y]), sym("z")]), sym("w")]), sym("v")]), sym("u")]), sym("t")]), sym("s")])],
    ["\\ln^2 x", pow(fn("ln", x), num(2))],
    ["\\sin^{2} 2x", mul([pow(fn("sin", num(2)), num(2)), x])],
    ["\\exp{x}", fn("exp", x)],
    // A bracketed argument followed by a power is the function's power, and
    // a bracketed number takes no factors after it.
    ["\\sin(x)^2", pow(fn("sin", x), num(2))],
    ["\\ln(x)^2", pow(fn("ln", x), num(2))],
    ["\\log{\\left(x \\right)}^{2}", pow(fn("log", x), num(2))],
    ["\\sin\\left(x + 1\\right)^{3}", pow(fn("sin", add([x, num(1)])), num(3))],
    ["\\exp(3) y", mul([fn("exp", num(3)), y])],
    ["\\ln(2) y", mul([fn("ln", num(2)), y])],
    ["\\sin(2)x", mul([fn("sin", num(2)), x])],
    ["\\sin(x)!", fn("factorial", fn("sin", x))],
    // As in TeX, an argument without braces is one digit.
    ["x^23", mul([pow(x, num(2)), num(3)])],
    ["\\frac12", div(num(1), num(2))],
    ["\\frac12(1-\\cos 2x)", mul([div(num(1), num(2)), add([num(1), neg(fn("cos", mul([num(2), x])))])])],
    ["\\frac{1}23", mul([div(num(1), num(2)), num(3)])],
    ["\\sqrt23", mul([pow(num(2), HALF), num(3)])],
    ["x^{23}", pow(x, num(23))],
  ])("reads %s", (text, tree) => {
    expect(readMath(text)).toEqual(tree);
  });

  it.each([
    ["\\sqrt[3]{x}"],
    ["1,5"],
    ["\\operatorname{f}(x)"],
    [""],
    ["   "],
    ["\\ln^{-1} x"],
    ["\\exp^{-1} x"],
    ["x^2^3^4"],
    ["\\frac{1}{2"],
    ["(x + 1"],
    ["(x}"],
    [")"],
    ["x ="],
    ["x_1"],
    ["3."],
    [".5"],
    ["\\infty"],
    ["\\abs{x}"],
    ["\\left. x \\right."],
    ["\\{x\\}"],
    ["\\\\"],
    ["x^"],
    ["\\sin"],
    ["x'"],
    ["|x"],
    ["x ∈ y"],
    ["2^-1"],
    ["x^2.5"],
  ])("refuses %j", (text) => {
    expect(readMath(text)).toBeUndefined();
  });
});

describe("printMath", () => {
  it.each<[string, string]>([
    ["2x", "2 x"],
    ["2 \\cdot 3", "2 \\cdot 3"],
    ["x - y", "x - y"],
    ["\\sin^{-1} x", "\\arcsin x"],
    ["\\sin^2 x", "\\sin^{2} x"],
    ["\\sin^2 (x+1)", "\\sin^{2}\\left(x + 1\\right)"],
    ["x^2^3", "x^{2^{3}}"],
    ["|x| + 2|y|", "\\left|x\\right| + 2 \\left|y\\right|"],
    ["||x||", "\\left|\\left|x\\right|\\right|"],
    ["\\left( x + 1 \\right)^{2}", "\\left(x + 1\\right)^{2}"],
    ["\\left(\\frac{1}{x}\\right)^{2}", "\\left(\\frac{1}{x}\\right)^{2}"],
    ["2 \\frac{1}{x}", "2 \\frac{1}{x}"],
    ["\\sqrt{x + 1}", "\\sqrt{x + 1}"],
    ["\\sin 2x y", "\\sin\\left(2 x y\\right)"],
    ["\\sin |x|", "\\sin\\left|x\\right|"],
    ["(x + 1)!", "\\left(x + 1\\right)!"],
    ["-(x + 1)", "-\\left(x + 1\\right)"],
    ["x - (y - 1)", "x - \\left(y - 1\\right)"],
    ["1 - \\frac{-x}{2}", "1 - \\frac{-x}{2}"],
    ["(x y)^2", "\\left(x y\\right)^{2}"],
    ["\\left(x^{2}\\right)^{3}", "\\left(x^{2}\\right)^{3}"],
    ["(-x)^2", "\\left(-x\\right)^{2}"],
    ["e^{x}", "e^{x}"],
    ["x - -y", "x - -y"],
  ])("prints %s as %s", (text, printed) => {
    expect(printMath(read(text))).toBe(printed);
  });

  it.each<[string, MathExpr, string]>([
    ["a product with a negative number in a sum", add([x, mul([num(-2), y])]), "x - 2 y"],
    ["a product led by -1 in a sum", add([x, mul([num(-1), y])]), "x - y"],
    ["a negative number in a sum", add([x, num(-3)]), "x - 3"],
    ["a fraction whose top can be negated", add([num(1), div(neg(x), num(2))]), "1 - \\frac{x}{2}"],
    ["0.1 + 0.2", num(0.1 + 0.2), "0.3"],
    ["an integer beyond exponent notation", num(1e21), "1000000000000000000000"],
    ["a small decimal", num(1e-7), "0.0000001"],
    ["ten significant digits", num(1 / 3), "0.3333333333"],
    ["a negative number as a power's base", pow(num(-2), x), "\\left(-2\\right)^{x}"],
    ["a negative number as a later factor", mul([num(2), num(-3)]), "2 \\left(-3\\right)"],
    ["an absolute value squared", pow(fn("abs", x), num(2)), "\\left|x\\right|^{2}"],
    ["a factorial squared", pow(fn("factorial", x), num(2)), "x!^{2}"],
    ["a derivative", deriv(pow(x, num(2)), "x"), "\\frac{d}{dx}\\left(x^{2}\\right)"],
    ["a function of a negative number", fn("sin", num(-2)), "\\sin\\left(-2\\right)"],
    ["a sum inside a product", mul([num(2), add([x, num(1)])]), "2 \\left(x + 1\\right)"],
    ["a fraction inside a product", mul([div(num(1), num(2)), x]), "\\frac{1}{2} x"],
    ["a product of numbers", mul([num(2), num(3), num(4)]), "2 \\cdot 3 \\cdot 4"],
    ["a power of a number after a number", mul([num(2), pow(num(3), x)]), "2 \\cdot 3^{x}"],
    ["a function of a number before a factor", mul([fn("sin", num(2)), x]), "\\left(\\sin 2\\right) x"],
    ["a function of a number before a function", mul([fn("sin", num(2)), fn("cos", x)]), "\\sin 2 \\cos x"],
    ["a function of a number last", mul([x, fn("sin", num(2))]), "x \\sin 2"],
    ["the reciprocal of a function", pow(fn("sin", x), num(-1)), "\\left(\\sin x\\right)^{-1}"],
    ["the factorial of a function", fn("factorial", fn("tan", x)), "\\left(\\tan x\\right)!"],
    ["a function of a number ending a product inside a product", mul([mul([x, fn("ln", num(2))]), y]), "\\left(x \\ln 2\\right) y"],
    ["bars as a later factor inside bars", fn("abs", mul([x, fn("abs", y)])), "\\left|x {\\left|y\\right|}\\right|"],
  ])("prints %s", (_, tree, printed) => {
    expect(printMath(tree)).toBe(printed);
  });

  it.each([
    ["2x"], ["x - y"], ["\\sin^{-1} x"], ["\\sin^2 x"], ["|x| + 2|y|"], ["||x||"], ["\\left( x + 1 \\right)^{2}"],
    ["\\frac{x^{2} - 1}{x - 1}"], ["\\sqrt{\\frac{1}{x}}"], ["e^{-x^{2}}"], ["\\ln\\left(\\cos x\\right)"], ["5! + x!"],
    ["-\\left(x + 1\\right)^{3}"], ["\\theta^{2} + \\alpha"], ["\\exp 0 \\cdot x"], ["(\\sin 2) |x|"], ["|x {|y|}|"],
  ])("reads back what it prints for %s", (text) => {
    const printed = printMath(read(text));
    expect(printMath(read(printed))).toBe(printed);
  });
});
