// Reading LaTeX phrases into trees: a tokeniser, then a recursive-descent
// reader. The reader only accepts what it fully understands; anything else
// is no tree at all, never a guess.

import {
  E, HALF, PI, add, constant, div, fn, mul, neg, num, pow, sym, type MathExpr,
} from "./mathExpr";
import { WorkBudget, withinBudget, isOutOfWork } from "./budget";

type Token =
  | { readonly kind: "num"; readonly value: number; readonly text: string }
  | { readonly kind: "name"; readonly name: string }
  | { readonly kind: "op"; readonly op: string };

/// How deeply brackets, bars, fractions and function arguments may nest,
/// and how deep the tree may grow (a long sum is a deep chain): enough for
/// any formula a person types, and shallow enough for every walk over the
/// tree to stay far from the call-stack limit.
export const MAX_READ_DEPTH = 500;

const DROPPED = new Set([",", ";", ":", "!", " ", "quad", "qquad", "left", "right"]);
const OPERATORS = new Set(["+", "-", "*", "/", "^", "(", ")", "{", "}", "|", "!"]);
const SPECIAL: Readonly<Record<string, Token>> = {
  "\u2212": { kind: "op", op: "-" },
  "\u2013": { kind: "op", op: "-" },
  "\u00d7": { kind: "op", op: "*" },
  "\u00b7": { kind: "op", op: "*" },
  "\u22c5": { kind: "op", op: "*" },
  "\u00f7": { kind: "op", op: "/" },
  "\u03c0": { kind: "name", name: "pi" },
};

const FUNCTIONS = new Set([
  "sin", "cos", "tan", "cot", "sec", "csc", "arcsin", "arccos", "arctan",
  "sinh", "cosh", "tanh", "ln", "log", "exp",
]);
const INVERSES: Readonly<Record<string, string>> = { sin: "arcsin", cos: "arccos", tan: "arctan" };
const GREEK = new Set([
  "alpha", "beta", "gamma", "delta", "epsilon", "varepsilon", "zeta", "eta", "theta", "vartheta",
  "iota", "kappa", "lambda", "mu", "nu", "xi", "rho", "varrho", "sigma", "varsigma", "tau",
  "upsilon", "phi", "varphi", "chi", "psi", "omega", "Gamma", "Delta", "Theta", "Lambda", "Xi",
  "Pi", "Sigma", "Upsilon", "Phi", "Psi", "Omega",
]);

const isLatinLetter = (c: string): boolean => /^[A-Za-z]$/.test(c);
const isDigit = (c: string): boolean => c >= "0" && c <= "9";

/// The tokens of a trimmed text, or undefined when a character or command
/// is not one the reader knows.
function tokenise(text: string, budget: WorkBudget): Token[] | undefined {
  const tokens: Token[] = [];
  let i = 0;
  while (i < text.length) {
    budget.spend();
    const c = text[i];
    if (/\s/.test(c)) {
      i++;
      continue;
    }
    if (c === "\\") {
      let j = i + 1;
      while (j < text.length && isLatinLetter(text[j])) j++;
      if (j === i + 1) {
        if (j < text.length && ",;:! ".includes(text[j])) j++;
        else return undefined;
      }
      const command = text.slice(i + 1, j);
      i = j;
      if (DROPPED.has(command)) continue;
      if (command === "cdot" || command === "times") tokens.push({ kind: "op", op: "*" });
      else if (command === "lvert" || command === "rvert" || command === "vert") tokens.push({ kind: "op", op: "|" });
      else tokens.push({ kind: "name", name: command });
      continue;
    }
    if (isDigit(c)) {
      let j = i;
      while (j < text.length && isDigit(text[j])) j++;
      if (text[j] === "." && j + 1 < text.length && isDigit(text[j + 1])) {
        j++;
        while (j < text.length && isDigit(text[j])) j++;
      }
      tokens.push({ kind: "num", value: Number(text.slice(i, j)), text: text.slice(i, j) });
      i = j;
      continue;
    }
    if (isLatinLetter(c)) {
      tokens.push({ kind: "name", name: c });
      i++;
      continue;
    }
    const special = SPECIAL[c];
    if (special) {
      tokens.push(special);
      i++;
      continue;
    }
    if (OPERATORS.has(c)) {
      tokens.push({ kind: "op", op: c });
      i++;
      continue;
    }
    return undefined;
  }
  return tokens;
}

/// Stops the reading: the text is not a formula the reader accepts.
class NotRead extends Error {}

class Reader {
  private at = 0;
  private bars = 0;
  private nesting = 0;
  private readonly depths = new WeakMap<MathExpr, number>();

  /// The tokens are copied: reading an argument may split a number token.
  private readonly tokens: Token[];

  constructor(tokens: readonly Token[], private readonly budget: WorkBudget) {
    this.tokens = [...tokens];
  }

  read(): MathExpr {
    const e = this.expression();
    if (this.at !== this.tokens.length) throw new NotRead();
    return e;
  }

  private peek(): Token | undefined {
    return this.tokens[this.at];
  }

  private isOp(op: string): boolean {
    const t = this.peek();
    return t !== undefined && t.kind === "op" && t.op === op;
  }

  private expect(op: string): void {
    if (!this.isOp(op)) throw new NotRead();
    this.at++;
  }

  /// Keeps the tree shallow enough for every later walk.
  private built(e: MathExpr, ...parts: MathExpr[]): MathExpr {
    this.budget.spend();
    let depth = 1;
    for (const p of parts) depth = Math.max(depth, (this.depths.get(p) ?? 1) + 1);
    if (depth > MAX_READ_DEPTH) throw new NotRead();
    this.depths.set(e, depth);
    return e;
  }

  private nested<T>(read: () => T): T {
    if (++this.nesting > MAX_READ_DEPTH) throw new NotRead();
    try {
      return read();
    } finally {
      this.nesting--;
    }
  }

  private expression(): MathExpr {
    let left = this.term();
    for (;;) {
      if (this.isOp("+")) {
        this.at++;
        const right = this.term();
        left = this.built(add([left, right]), left, right);
      } else if (this.isOp("-")) {
        this.at++;
        const right = this.term();
        const negated = this.built(neg(right), right);
        left = this.built(add([left, negated]), left, negated);
      } else {
        return left;
      }
    }
  }

  /// Whether the next token can begin a factor of an implied product.
  private startsFactor(): boolean {
    const t = this.peek();
    if (t === undefined) return false;
    if (t.kind === "num" || t.kind === "name") return true;
    return t.op === "(" || t.op === "{" || (t.op === "|" && this.bars === 0);
  }

  private term(): MathExpr {
    let left = this.signed();
    for (;;) {
      let right: MathExpr;
      if (this.isOp("*")) {
        this.at++;
        right = this.signed();
        left = this.built(mul([left, right]), left, right);
      } else if (this.isOp("/")) {
        this.at++;
        right = this.signed();
        left = this.built(div(left, right), left, right);
      } else if (this.startsFactor()) {
        right = this.signed();
        left = this.built(mul([left, right]), left, right);
      } else {
        return left;
      }
    }
  }

  private signed(): MathExpr {
    if (this.isOp("-")) {
      this.at++;
      const of = this.nested(() => this.signed());
      return this.built(neg(of), of);
    }
    if (this.isOp("+")) {
      this.at++;
      return this.nested(() => this.signed());
    }
    return this.power();
  }

  private power(): MathExpr {
    return this.postfix(this.primary());
  }

  /// The factorials and the power written after `base`.
  private postfix(base: MathExpr): MathExpr {
    while (this.isOp("!")) {
      this.at++;
      base = this.built(fn("factorial", base), base);
    }
    if (!this.isOp("^")) return base;
    this.at++;
    let exponent = this.group();
    if (this.isOp("^")) {
      this.at++;
      const second = this.group();
      exponent = this.built(pow(exponent, second), exponent, second);
    }
    return this.built(pow(base, exponent), base, exponent);
  }

  /// The argument of "^", "\frac" or "\sqrt". As in TeX, an argument
  /// without braces is one token, and of a number only its first digit:
  /// "x^23" is x squared times 3 and "\frac12" is one half.
  private group(): MathExpr {
    const t = this.peek();
    if (t !== undefined && t.kind === "num" && t.text.length > 1) {
      const rest = t.text.slice(1);
      // What follows the digit is read on its own; a leading point is no
      // number the reader knows, so "x^2.5" does not read.
      this.tokens[this.at] = rest.startsWith(".")
        ? { kind: "op", op: "." }
        : { kind: "num", value: Number(rest), text: rest };
      return this.built(num(Number(t.text[0])));
    }
    return this.primary();
  }

  private enclosed(close: string): MathExpr {
    const e = this.nested(() => this.expression());
    this.expect(close);
    return e;
  }

  private primary(): MathExpr {
    const t = this.peek();
    if (t === undefined) throw new NotRead();
    this.budget.spend();
    if (t.kind === "num") {
      this.at++;
      return this.built(num(t.value));
    }
    if (t.kind === "op") {
      this.at++;
      if (t.op === "(") return this.enclosed(")");
      if (t.op === "{") return this.enclosed("}");
      if (t.op === "|") {
        this.bars++;
        let inside: MathExpr;
        try {
          inside = this.enclosed("|");
        } finally {
          this.bars--;
        }
        return this.built(fn("abs", inside), inside);
      }
      throw new NotRead();
    }
    const name = t.name;
    this.at++;
    if (name === "frac" || name === "dfrac" || name === "tfrac") {
      const top = this.nested(() => this.group());
      const bottom = this.nested(() => this.group());
      return this.built(div(top, bottom), top, bottom);
    }
    if (name === "sqrt") {
      // An optional index such as \sqrt[3] is not read: the bracket is not
      // a token, so the whole reading fails.
      const radicand = this.nested(() => this.group());
      return this.built(pow(radicand, HALF), radicand);
    }
    if (FUNCTIONS.has(name)) return this.nested(() => this.functionCall(name));
    if (name === "pi") return this.built(PI);
    if (name === "e") return this.built(E);
    if (GREEK.has(name)) return this.built(sym("\\" + name));
    if (name.length === 1) return this.built(sym(name));
    throw new NotRead();
  }

  private functionCall(name: string): MathExpr {
    if (this.isOp("^")) {
      this.at++;
      const exponent = this.group();
      const arg = this.power();
      if (isMinusOne(exponent)) {
        const inverse = INVERSES[name];
        if (inverse === undefined) throw new NotRead();
        return this.built(fn(inverse, arg), arg);
      }
      const call = this.built(fn(name, arg), arg);
      return this.built(pow(call, exponent), call, exponent);
    }
    const next = this.peek();
    if (next !== undefined && next.kind === "op" && (next.op === "(" || next.op === "{")) {
      // A bracketed argument is the whole argument, and a power or
      // factorial written after it is the function's: "\sin(x)^2" is the
      // square of the sine, and "\ln(2) y" is ln 2 times y.
      const inside = this.primary();
      return this.postfix(this.built(fn(name, inside), inside));
    }
    let arg = this.power();
    if (arg.kind === "num") {
      // "\sin 2x y" is the sine of 2xy: a numeric argument takes the
      // factors after it, up to the next function name.
      while (this.startsFactor() && !this.atFunctionName()) {
        const factor = this.power();
        arg = this.built(mul([arg, factor]), arg, factor);
      }
    }
    return this.built(fn(name, arg), arg);
  }

  private atFunctionName(): boolean {
    const t = this.peek();
    return t !== undefined && t.kind === "name" && FUNCTIONS.has(t.name);
  }
}

function isMinusOne(e: MathExpr): boolean {
  if (e.kind === "num") return e.value === -1;
  return e.kind === "neg" && e.of.kind === "num" && e.of.value === 1;
}

/// Reads a LaTeX phrase into a tree. Undefined when the text is empty after
/// trimming, holds a character or command the reader does not know, is not
/// read to its end, nests deeper than `MAX_READ_DEPTH`, or needs more steps
/// than `budget` allows (one step a character and one a node).
export function readMath(text: string, budget: WorkBudget = new WorkBudget()): MathExpr | undefined {
  const trimmed = text.trim();
  if (trimmed === "") return undefined;
  const answer = withinBudget(budget, () => {
    const tokens = tokenise(trimmed, budget);
    if (tokens === undefined || tokens.length === 0) return undefined;
    try {
      return new Reader(tokens, budget).read();
    } catch (error) {
      if (error instanceof NotRead) return undefined;
      throw error;
    }
  });
  return isOutOfWork(answer) ? undefined : answer;
}
