// Figures for the algebra system's speed on typical formulas and on the
// largest a budget lets through: npx vitest bench --run src/editor/algebra
import { bench, describe } from "vitest";
import { readMath } from "./readMath";
import { printMath } from "./printMath";
import { simplifyMath } from "./simplify";
import { expandMath, isMultipliedOut } from "./expand";
import { compareSides, derivativeMatches } from "./compare";
import { read } from "./testing";

const TYPICAL = "\\frac{x^{2}-1}{x-1} + \\sin^{2} x + \\cos^{2} x + 2x \\cdot 3x";
const typical = read(TYPICAL);
const square = read("\\left(x+1\\right)^{6} \\left(x - 2\\right)^{2}");
const runaway = read(
  "\\left(\\sin\\left(\\left(\\sin\\left(\\left(a+b\\right)^{6}\\right)+c\\right)^{6}\\right)+d\\right)^{6}");

describe("algebra", () => {
  bench("read a typical formula", () => void readMath(TYPICAL));
  bench("print a typical formula (fresh tree)", () => void printMath(readMath(TYPICAL)!));
  bench("simplify a typical formula", () => void simplifyMath(typical));
  bench("expand and simplify (x+1)^6 (x-2)^2", () => void isMultipliedOut(square));
  bench("compare two sides", () => void compareSides(typical, typical, "x"));
  bench("check a derivative", () => void derivativeMatches(read("\\frac{1}{x}"), read("-\\frac{1}{x^{2}}"), "x"));
  bench("run out of work on a runaway expansion", () => void expandMath(runaway));
});
