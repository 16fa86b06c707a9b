// The algebra system's expression tree and the small walks over it that
// every other part of the system shares.

/// Names of the functions of one argument the tree knows.
export type FunctionName =
  | "sin" | "cos" | "tan" | "cot" | "sec" | "csc"
  | "arcsin" | "arccos" | "arctan"
  | "sinh" | "cosh" | "tanh" | "sech"
  | "ln" | "log" | "exp" | "abs" | "factorial";

/// An immutable formula tree, tagged by `kind`. Operations never change a
/// tree: they build new ones and may share subtrees.
/// - "num": a 64-bit float (negative values occur as results);
/// - "sym": a letter, one Latin letter ("x") or a Greek command ("\alpha");
/// - "const": "e", "\pi", and as answers of limits "\infty" / "-\infty";
/// - "add", "mul": sums and products of any number of parts;
/// - "pow", "div", "neg": powers (a square root has exponent 1/2), fractions,
///   negation (a - b is add(a, neg(b)));
/// - "fn": a function of one argument (`log` is the natural logarithm);
/// - "deriv": an unevaluated derivative, used while working one out.
export type MathExpr =
  | { readonly kind: "num"; readonly value: number }
  | { readonly kind: "sym"; readonly name: string }
  | { readonly kind: "const"; readonly name: string }
  | { readonly kind: "add"; readonly terms: readonly MathExpr[] }
  | { readonly kind: "mul"; readonly factors: readonly MathExpr[] }
  | { readonly kind: "pow"; readonly base: MathExpr; readonly exponent: MathExpr }
  | { readonly kind: "div"; readonly top: MathExpr; readonly bottom: MathExpr }
  | { readonly kind: "neg"; readonly of: MathExpr }
  | { readonly kind: "fn"; readonly name: string; readonly arg: MathExpr }
  | { readonly kind: "deriv"; readonly of: MathExpr; readonly variable: string };

export type MathKind = MathExpr["kind"];
/// The node of one kind, for narrowing helpers.
export type MathOf<K extends MathKind> = Extract<MathExpr, { kind: K }>;

/// The shared zero and one.
export const ZERO: MathExpr = Object.freeze({ kind: "num", value: 0 });
export const ONE: MathExpr = Object.freeze({ kind: "num", value: 1 });
/// The exponent of a square root.
export const HALF: MathExpr = Object.freeze({ kind: "div", top: ONE, bottom: Object.freeze({ kind: "num", value: 2 }) });

/// A number node; 0 and 1 give the shared constants.
export function num(value: number): MathExpr {
  if (value === 0) return ZERO;
  if (value === 1) return ONE;
  return { kind: "num", value };
}
export const sym = (name: string): MathExpr => ({ kind: "sym", name });
export const constant = (name: string): MathExpr => ({ kind: "const", name });
export const add = (terms: readonly MathExpr[]): MathExpr => ({ kind: "add", terms });
export const mul = (factors: readonly MathExpr[]): MathExpr => ({ kind: "mul", factors });
export const pow = (base: MathExpr, exponent: MathExpr): MathExpr => ({ kind: "pow", base, exponent });
export const div = (top: MathExpr, bottom: MathExpr): MathExpr => ({ kind: "div", top, bottom });
export const neg = (of: MathExpr): MathExpr => ({ kind: "neg", of });
export const fn = (name: string, arg: MathExpr): MathExpr => ({ kind: "fn", name, arg });
export const deriv = (of: MathExpr, variable: string): MathExpr => ({ kind: "deriv", of, variable });

/// Euler's number and pi as constants.
export const E: MathExpr = Object.freeze({ kind: "const", name: "e" });
export const PI: MathExpr = Object.freeze({ kind: "const", name: "\\pi" });

/// The direct subtrees of a node, in walk order (terms, factors, base before
/// exponent, top before bottom).
export function childrenOf(e: MathExpr): readonly MathExpr[] {
  switch (e.kind) {
    case "add": return e.terms;
    case "mul": return e.factors;
    case "pow": return [e.base, e.exponent];
    case "div": return [e.top, e.bottom];
    case "neg": return [e.of];
    case "fn": return [e.arg];
    case "deriv": return [e.of];
    default: return [];
  }
}

/// The same node with its subtrees mapped; returns `e` itself when nothing
/// changed, so unchanged subtrees stay shared.
export function mapChildren(e: MathExpr, f: (child: MathExpr) => MathExpr): MathExpr {
  switch (e.kind) {
    case "add": {
      const terms = e.terms.map(f);
      return terms.every((t, i) => t === e.terms[i]) ? e : add(terms);
    }
    case "mul": {
      const factors = e.factors.map(f);
      return factors.every((t, i) => t === e.factors[i]) ? e : mul(factors);
    }
    case "pow": {
      const base = f(e.base), exponent = f(e.exponent);
      return base === e.base && exponent === e.exponent ? e : pow(base, exponent);
    }
    case "div": {
      const top = f(e.top), bottom = f(e.bottom);
      return top === e.top && bottom === e.bottom ? e : div(top, bottom);
    }
    case "neg": {
      const of = f(e.of);
      return of === e.of ? e : neg(of);
    }
    case "fn": {
      const arg = f(e.arg);
      return arg === e.arg ? e : fn(e.name, arg);
    }
    case "deriv": {
      const of = f(e.of);
      return of === e.of ? e : deriv(of, e.variable);
    }
    default: return e;
  }
}

// The walks below visit each distinct node once: trees share subtrees, and
// one written out in full can be far larger than the nodes it is made of.
// Skipping a subtree already seen changes no first appearance.

/// Whether any node of the tree satisfies `test` (depth first, stops early).
function someNode(e: MathExpr, test: (node: MathExpr) => boolean): boolean {
  const seen = new Set<MathExpr>();
  const walk = (n: MathExpr): boolean => {
    if (seen.has(n)) return false;
    seen.add(n);
    return test(n) || childrenOf(n).some(walk);
  };
  return walk(e);
}

/// Calls `visit` on each distinct node, depth first, parts in walk order.
function eachNode(exprs: readonly MathExpr[], visit: (node: MathExpr) => void): void {
  const seen = new Set<MathExpr>();
  const walk = (n: MathExpr): void => {
    if (seen.has(n)) return;
    seen.add(n);
    visit(n);
    for (const c of childrenOf(n)) walk(c);
  };
  for (const e of exprs) walk(e);
}

/// Whether the letter occurs in the tree.
export function hasLetter(e: MathExpr, letter: string): boolean {
  return someNode(e, (n) => n.kind === "sym" && n.name === letter);
}

/// Every letter name in the tree.
export function lettersOf(e: MathExpr): Set<string> {
  const found = new Set<string>();
  eachNode([e], (n) => {
    if (n.kind === "sym") found.add(n.name);
  });
  return found;
}

/// Whether the tree holds an unevaluated derivative.
export function hasDerivative(e: MathExpr): boolean {
  return someNode(e, (n) => n.kind === "deriv");
}

/// Rebuilds a tree bottom-up, each distinct node once.
/// @internal
export function rebuild(e: MathExpr, at: (node: MathExpr, again: (child: MathExpr) => MathExpr) => MathExpr): MathExpr {
  const done = new Map<MathExpr, MathExpr>();
  const walk = (n: MathExpr): MathExpr => {
    let result = done.get(n);
    if (result === undefined) {
      result = at(n, walk);
      done.set(n, result);
    }
    return result;
  };
  return walk(e);
}

/// The tree with every letter of that name replaced.
export function replaceLetter(e: MathExpr, letter: string, replacement: MathExpr): MathExpr {
  return rebuild(e, (n, again) =>
    n.kind === "sym" ? (n.name === letter ? replacement : n) : mapChildren(n, again));
}

/// The letters of `exprs` other than `variable`, each once, in the order of
/// their first appearance in a depth-first walk. Numeric tests give the
/// other letters their values in this order.
export function otherLetters(exprs: readonly MathExpr[], variable: string): string[] {
  const order = new Set<string>();
  eachNode(exprs, (n) => {
    if (n.kind === "sym" && n.name !== variable) order.add(n.name);
  });
  return [...order];
}

const sizes = new WeakMap<MathExpr, number>();

/// The number of nodes of the tree written out in full (shared subtrees
/// counted every time they occur): what printing or evaluating it costs.
export function treeSize(e: MathExpr): number {
  const known = sizes.get(e);
  if (known !== undefined) return known;
  let size = 1;
  for (const c of childrenOf(e)) size += treeSize(c);
  sizes.set(e, size);
  return size;
}
