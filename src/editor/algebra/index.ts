// The algebra system's public surface.

export * from "./mathExpr";
export { replaceSubexpression } from "./subexpression";
export * from "./budget";
export { readMath, MAX_READ_DEPTH } from "./readMath";
export { printMath, printNumber } from "./printMath";
export { evaluateMath, type LetterValues } from "./evaluateMath";
export { numericValue, niceNumber, recogniseValue, splitCoefficient, type Coefficient } from "./numbers";
export { polynomialCoefficients, dividePolynomials } from "./polynomial";
export { simplifyOnce, simplifyMath, SIMPLIFY_PASSES } from "./simplify";
export { expandMath, isMultipliedOut, MAX_EXPANDED_PRODUCTS, MAX_EXPANDED_POWER } from "./expand";
export {
  SAMPLE_POINTS, DERIVATIVE_POINTS, derivativeMatches, antiderivativeMatches, valuesMatch, compareSides, differByConstant,
  type Comparison,
} from "./compare";
