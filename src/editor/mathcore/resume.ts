// Whether a key typed just after a formula that was left by Space continues
// that formula: a formula that ends with an operator or a relation is not
// finished, and some keys only make sense inside a formula.

const bigOperators = [
  "sum", "prod", "coprod", "int", "iint", "iiint", "oint", "lim", "limsup", "liminf", "max", "min", "sup", "inf",
  "bigcup", "bigcap", "bigoplus", "bigotimes", "bigvee", "bigwedge",
];
const operatorCommands = [
  "cdot", "times", "div", "pm", "mp", "ast", "circ", "le", "leq", "ge", "geq", "ne", "neq", "approx", "equiv", "sim", "simeq",
  "cong", "propto", "to", "mapsto", "Rightarrow", "Leftarrow", "Leftrightarrow", "implies", "impliedby", "iff", "in", "notin",
  "ni", "subset", "subseteq", "supset", "supseteq", "cup", "cap", "setminus", "wedge", "vee", "land", "lor", "mid", "parallel", "perp",
];
// A script: `_x`, `^\alpha` or a braced group holding at most one level of braces.
const script = String.raw`\s*[_^]\s*(?:\{(?:[^{}]|\{[^{}]*\})*\}|\\[A-Za-z]+|[^\s{}\\])`;
const bigOperatorEnd = new RegExp(String.raw`\\(?:${bigOperators.join("|")})(?![A-Za-z])(?:${script})*\s*$`);
const operatorEnd = new RegExp(String.raw`(?:[=+\-*/<>,]|\\(?:${operatorCommands.join("|")})(?![A-Za-z]))\s*$`);
const displayKeys = new Set([..."\\=+-*/<>|!'&^_,.;)]"]);
const inlineKeys = new Set([..."\\=+&^_"]);

/// Whether typing `key` right after the formula `latex` (left by Space)
/// goes on with the formula rather than with the text after it.
export function continuesFormula(latex: string, key: string, display: boolean): boolean {
  if ((display ? displayKeys : inlineKeys).has(key)) return true;
  const body = latex.replace(/\\end\{aligned\}\s*$/, "");
  if (bigOperatorEnd.test(body)) return true;
  const m = operatorEnd.exec(body);
  if (!m) return false;
  // Inside a sentence a lone "=" or "-" may be text; it continues only
  // when something stands before it.
  return display || body.slice(0, m.index).trim() !== "";
}
