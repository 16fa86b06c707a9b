import { describe, expect, it } from "vitest";
import { expandMath, isMultipliedOut, MAX_EXPANDED_PRODUCTS } from "./expand";
import { simplifyMath } from "./simplify";
import { isOutOfWork } from "./budget";
import { read, printed, steps } from "./testing";
import type { MathExpr } from "./mathExpr";

const expanded = (text: string): MathExpr => {
  const e = expandMath(read(text), steps());
  if (isOutOfWork(e)) throw new Error(e.message);
  return e;
};

describe("expandMath", () => {
  it.each<[string, string]>([
    ["\\left(x+1\\right)^{2}", "x^{2} + 2 x + 1"],
    ["\\left(x-1\\right)^{3}", "x^{3} - 3 x^{2} + 3 x - 1"],
    ["\\left(x+1\\right)^{6}", "x^{6} + 6 x^{5} + 15 x^{4} + 20 x^{3} + 15 x^{2} + 6 x + 1"],
    ["\\left(x+1\\right)^{0}", "1"],
    ["\\left(x+1\\right)\\left(x-1\\right)", "x^{2} - 1"],
    ["2\\left(x+1\\right)", "2 x + 2"],
    ["-\\left(x + y\\right)", "-x - y"],
    ["x - \\left(y - 1\\right)", "x - y + 1"],
    ["\\frac{x^{2}+x}{x}", "x + 1"],
    ["\\frac{\\left(x+1\\right)^{2}}{x}", "x + \\frac{1}{x} + 2"],
    ["\\sin\\left(\\left(x+1\\right)^{2}\\right)", "\\sin\\left(x^{2} + 2 x + 1\\right)"],
    ["\\left(a + b\\right)^{2}", "a^{2} + 2 a b + b^{2}"],
    // Whole powers of products and negations.
    ["\\left(-y\\right)^{2}", "y^{2}"],
    ["\\left(-y\\right)^{3}", "-y^{3}"],
    ["\\left(7x\\right)^{5}", "16807 x^{5}"],
    ["\\left(-2x\\right)^{2}", "4 x^{2}"],
    ["\\left(2\\left(x+1\\right)\\right)^{2}", "4 x^{2} + 8 x + 4"],
    ["-\\left(-\\left(x + 1\\right)\\right)^{3}", "x^{3} + 3 x^{2} + 3 x + 1"],
  ])("%s multiplies out to %s", (text, result) => {
    expect(printed(simplifyMath(expanded(text)))).toBe(result);
  });

  it.each<[string, string]>([
    // Exponent above six: the power stays.
    ["\\left(x+1\\right)^{7}", "\\left(x + 1\\right)^{7}"],
    ["\\left(x+1\\right)^{\\frac{1}{2}}", "\\sqrt{x + 1}"],
    ["\\left(x+1\\right)^{y}", "\\left(x + 1\\right)^{y}"],
    // No part of the split would stop being a fraction.
    ["\\frac{x+1}{y}", "\\frac{x + 1}{y}"],
    ["\\frac{x-1}{2}", "\\frac{x - 1}{2}"],
  ])("%s stays %s", (text, result) => {
    expect(printed(expanded(text))).toBe(result);
  });

  it("leaves a product whole when it would have more than 256 terms", () => {
    const product = (n: number): string => [..."abcdefghi".slice(0, n)].map((c) => `\\left(${c}+1\\right)`).join("");
    // Eight binomials make 256 terms.
    const eight = expanded(product(8));
    expect(eight.kind === "add" && eight.terms.length).toBe(MAX_EXPANDED_PRODUCTS);
    // The reader pairs factors from the left: the first eight multiply out,
    // and the ninth would make 512 products, so that product stays whole.
    const nine = expanded(product(9));
    expect(nine.kind).toBe("mul");
    if (nine.kind !== "mul") return;
    expect(nine.factors).toHaveLength(2);
    expect(nine.factors[0].kind === "add" && nine.factors[0].terms.length).toBe(MAX_EXPANDED_PRODUCTS);
    expect(printed(nine.factors[1])).toBe("i + 1");
  });

  it("leaves a power of a long sum whole when its product is too large", () => {
    // 3^6 = 729 products.
    expect(printed(expanded("\\left(x + y + z\\right)^{6}"))).toBe("\\left(x + y + z\\right)^{6}");
    // 4^4 = 256 products.
    expect(expanded("\\left(w + x + y + z\\right)^{4}").kind).toBe("add");
  });
});

describe("isMultipliedOut", () => {
  it.each<[string, boolean]>([
    ["x^{2} + 2x + 1", true],
    ["2x + 3x", true],
    ["\\left(x+1\\right)^{2}", false],
    ["\\left(x+1\\right)^{7}", true],
    ["x \\left(x + 1\\right)", false],
    ["\\frac{x + 1}{y}", true],
  ])("%s: %s", (text, answer) => {
    expect(isMultipliedOut(read(text))).toBe(answer);
  });
});
