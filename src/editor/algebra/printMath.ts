// Printing trees back to LaTeX. The printed form is also the system's
// notion of identity: two trees are the same when they print the same, so
// the printer must never give two different values one text.

import type { MathExpr } from "./mathExpr";

/// Binding levels: a node whose level is below its context's is wrapped in
/// \left( \right). A fraction is wrapped only as a power's base.
const ADD = 1, NEG = 2, MUL = 3, DIV = 4, POW = 5, ATOM = 7;
const BASE = 6;

/// The text of a finite decimal without exponent notation.
function plainDecimal(text: string): string {
  const m = /^(-?)(\d+)(?:\.(\d+))?e([+-]\d+)$/.exec(text);
  if (!m) return text;
  const [, sign, whole, fraction = "", exp] = m;
  const digits = whole + fraction;
  const point = whole.length + Number(exp);
  if (point >= digits.length) return sign + digits + "0".repeat(point - digits.length);
  if (point <= 0) return sign + "0." + "0".repeat(-point) + digits;
  return sign + digits.slice(0, point) + "." + digits.slice(point);
}

/// A number as LaTeX: integers as their shortest decimal text, other values
/// rounded to 10 significant digits (0.1 + 0.2 prints "0.3").
export function printNumber(value: number): string {
  if (Number.isNaN(value)) return "\\text{undefined}";
  if (!Number.isFinite(value)) return value > 0 ? "\\infty" : "-\\infty";
  if (Number.isInteger(value)) return plainDecimal(String(value === 0 ? 0 : value));
  return plainDecimal(String(Number(value.toPrecision(10))));
}

// A negative number prints with its minus sign, so it binds like a
// negation: as a power's base or a later factor it needs brackets, or
// "-2^{x}" and "x -2" would read as other values.
function levelOf(e: MathExpr): number {
  switch (e.kind) {
    case "add": return ADD;
    case "neg": return NEG;
    case "num": return e.value < 0 ? NEG : ATOM;
    case "const": return e.name.startsWith("-") ? NEG : ATOM;
    case "mul": return MUL;
    case "div": return DIV;
    case "pow": return POW;
    default: return ATOM;
  }
}

/// Whether an argument can follow a function name after a space.
function isPlainArgument(e: MathExpr): boolean {
  return (e.kind === "sym" || e.kind === "num" || e.kind === "const") && levelOf(e) === ATOM;
}

/// The negation of a sum's term when it can be written after " - ", else
/// undefined: a neg (its operand), a negative number, a product whose first
/// factor can be negated, a fraction whose top can be negated.
export function negatedTerm(e: MathExpr): MathExpr | undefined {
  switch (e.kind) {
    case "neg": return e.of;
    case "num": return e.value < 0 ? { kind: "num", value: -e.value } : undefined;
    case "mul": {
      if (e.factors.length === 0) return undefined;
      const first = negatedTerm(e.factors[0]);
      if (first === undefined) return undefined;
      const rest = e.factors.slice(1);
      const factors = first.kind === "num" && first.value === 1 ? rest : [first, ...rest];
      if (factors.length === 0) return first;
      return factors.length === 1 ? factors[0] : { kind: "mul", factors };
    }
    case "div": {
      const top = negatedTerm(e.top);
      return top === undefined ? undefined : { kind: "div", top, bottom: e.bottom };
    }
    default: return undefined;
  }
}

/// Whether the reader would multiply the factors after this node into its
/// argument: a function of a number written without a power.
function takesFollowingFactors(e: MathExpr): boolean {
  // A product inside a product prints without brackets, so its last
  // factor is what the next factor follows.
  if (e.kind === "mul") return e.factors.length > 0 && takesFollowingFactors(e.factors[e.factors.length - 1]);
  return e.kind === "fn" && e.name !== "abs" && e.name !== "factorial" && e.arg.kind === "num" && e.arg.value >= 0;
}

const FUNCTION_START = /^\\(?:sin|cos|tan|cot|sec|csc|arcsin|arccos|arctan|sinh|cosh|tanh|ln|log|exp)(?![A-Za-z])/;

const printed = new WeakMap<MathExpr, string>();

function functionHead(name: string): string {
  return "\\" + name;
}

function argumentAfter(arg: MathExpr, bars: boolean): string {
  if (isPlainArgument(arg)) return " " + show(arg, BASE, bars);
  if (arg.kind === "fn" && arg.name === "abs") return show(arg, 0, bars);
  return "\\left(" + show(arg, 0, bars) + "\\right)";
}

function printBare(e: MathExpr, bars: boolean): string {
  switch (e.kind) {
    case "num": return printNumber(e.value);
    case "sym":
    case "const": return e.name;
    case "neg": return "-" + show(e.of, NEG, bars);
    case "add": {
      if (e.terms.length === 0) return "0";
      let text = show(e.terms[0], ADD, bars);
      for (const term of e.terms.slice(1)) {
        const negated = negatedTerm(term);
        text += negated !== undefined ? " - " + show(negated, NEG, bars) : " + " + show(term, ADD, bars);
      }
      return text;
    }
    case "mul": {
      if (e.factors.length === 0) return "1";
      const texts = e.factors.map((f) => show(f, MUL, bars));
      let text = "";
      texts.forEach((next, i) => {
        // "\sin 2 x" reads as the sine of 2x: a function of a bare number
        // followed by a factor (other than a function) is bracketed whole.
        let part = i + 1 < texts.length && takesFollowingFactors(e.factors[i]) && !FUNCTION_START.test(texts[i + 1])
          ? "\\left(" + next + "\\right)"
          : next;
        // Inside bars a "|" closes them, so a later factor that begins with
        // one goes in a group of its own.
        if (bars && i > 0 && part.startsWith("\\left|")) part = "{" + part + "}";
        if (i > 0) text += /\d$/.test(text) && /^\d/.test(part) ? " \\cdot " : " ";
        text += part;
      });
      return text;
    }
    case "div": return "\\frac{" + show(e.top, 0, bars) + "}{" + show(e.bottom, 0, bars) + "}";
    case "pow": {
      const exponent = show(e.exponent, 0, bars);
      if (exponent === "\\frac{1}{2}") return "\\sqrt{" + show(e.base, 0, bars) + "}";
      const base = e.base;
      if (base.kind === "fn" && base.name !== "abs" && base.name !== "factorial") {
        // "\sin^{-1} x" is the inverse function, not the reciprocal.
        if (exponent === "-1") return "\\left(" + show(base, 0, bars) + "\\right)^{-1}";
        return functionHead(base.name) + "^{" + exponent + "}" + argumentAfter(base.arg, bars);
      }
      return show(base, BASE, bars) + "^{" + exponent + "}";
    }
    case "deriv": return "\\frac{d}{d" + e.variable + "}\\left(" + show(e.of, 0, bars) + "\\right)";
    case "fn": {
      if (e.name === "abs") return "\\left|" + show(e.arg, 0, true) + "\\right|";
      if (e.name === "factorial") {
        // "\tan x!" reads as the tangent of x!, so a function is bracketed.
        const arg = e.arg;
        const bracketed = arg.kind === "fn" && arg.name !== "abs" && arg.name !== "factorial";
        return (bracketed ? "\\left(" + show(arg, 0, bars) + "\\right)" : show(arg, BASE, bars)) + "!";
      }
      return functionHead(e.name) + argumentAfter(e.arg, bars);
    }
  }
}

/// The LaTeX of a tree. `level` is the binding strength of the context: 0
/// for a whole formula, 6 for a power's base; a weaker node is wrapped in
/// \left( \right). Printing is remembered per node, so comparing printed
/// forms of shared subtrees costs nothing after the first time.
export function printMath(expr: MathExpr, level = 0): string {
  return show(expr, level, false);
}

const printedInBars = new WeakMap<MathExpr, string>();

/// The print of a node at a level, `bars` telling whether it stands
/// inside absolute-value bars.
function show(expr: MathExpr, level: number, bars: boolean): string {
  const memo = bars ? printedInBars : printed;
  let text = memo.get(expr);
  if (text === undefined) {
    text = printBare(expr, bars);
    memo.set(expr, text);
  }
  return levelOf(expr) < level ? "\\left(" + text + "\\right)" : text;
}
