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

const printed = new WeakMap<MathExpr, string>();

function functionHead(name: string): string {
  return "\\" + name;
}

function argumentAfter(arg: MathExpr): string {
  if (isPlainArgument(arg)) return " " + printMath(arg, BASE);
  if (arg.kind === "fn" && arg.name === "abs") return printMath(arg);
  return "\\left(" + printMath(arg) + "\\right)";
}

function printBare(e: MathExpr): string {
  switch (e.kind) {
    case "num": return printNumber(e.value);
    case "sym":
    case "const": return e.name;
    case "neg": return "-" + printMath(e.of, NEG);
    case "add": {
      if (e.terms.length === 0) return "0";
      let text = printMath(e.terms[0], ADD);
      for (const term of e.terms.slice(1)) {
        const negated = negatedTerm(term);
        text += negated !== undefined ? " - " + printMath(negated, NEG) : " + " + printMath(term, ADD);
      }
      return text;
    }
    case "mul": {
      if (e.factors.length === 0) return "1";
      let text = printMath(e.factors[0], MUL);
      for (const factor of e.factors.slice(1)) {
        const next = printMath(factor, MUL);
        text += (/\d$/.test(text) && /^\d/.test(next) ? " \\cdot " : " ") + next;
      }
      return text;
    }
    case "div": return "\\frac{" + printMath(e.top) + "}{" + printMath(e.bottom) + "}";
    case "pow": {
      const exponent = printMath(e.exponent);
      if (exponent === "\\frac{1}{2}") return "\\sqrt{" + printMath(e.base) + "}";
      const base = e.base;
      if (base.kind === "fn" && base.name !== "abs" && base.name !== "factorial") {
        return functionHead(base.name) + "^{" + exponent + "}" + argumentAfter(base.arg);
      }
      return printMath(base, BASE) + "^{" + exponent + "}";
    }
    case "deriv": return "\\frac{d}{d" + e.variable + "}\\left(" + printMath(e.of) + "\\right)";
    case "fn": {
      if (e.name === "abs") return "\\left|" + printMath(e.arg) + "\\right|";
      if (e.name === "factorial") return printMath(e.arg, BASE) + "!";
      return functionHead(e.name) + argumentAfter(e.arg);
    }
  }
}

/// The LaTeX of a tree. `level` is the binding strength of the context: 0
/// for a whole formula, 6 for a power's base; a weaker node is wrapped in
/// \left( \right). Printing is remembered per node, so comparing printed
/// forms of shared subtrees costs nothing after the first time.
export function printMath(expr: MathExpr, level = 0): string {
  let text = printed.get(expr);
  if (text === undefined) {
    text = printBare(expr);
    printed.set(expr, text);
  }
  return levelOf(expr) < level ? "\\left(" + text + "\\right)" : text;
}
