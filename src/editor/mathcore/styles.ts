// The equation styles a displayed formula can take, converting its LaTeX
// from one to another, the templates of the environments with rows, and the
// tidying of stored formulas written in plain TeX's forms. Everything here
// works on the LaTeX text, cutting it only at its top level: a matrix or a
// `\left … \right` inside the formula is never torn apart.
import { isRendererCommand } from "./argCounts";
import { textKey } from "../language/uiLanguage";
import { matchingBrace, rewritePlainMatrices } from "./parse";

/// One equation style: the environment that encloses the whole formula
/// (none for a single line), its column argument and its columns.
export interface EquationStyle {
  readonly key: EquationStyleKey;
  readonly environment: string | null;
  readonly argument: string | null;
  readonly columns: number;
  /// The label shown for the style (an interface text, translated by the caller).
  readonly label: string;
}

export type EquationStyleKey = "simple" | "align" | "alignat" | "gather" | "eqnarray" | "cases" | "multline" | "flalign";

/// The eight styles, in the order they are offered.
export const equationStyles: readonly EquationStyle[] = [
  { key: "simple", environment: null, argument: null, columns: 1, label: textKey("Single line") },
  { key: "align", environment: "aligned", argument: null, columns: 2, label: textKey("Aligned equations") },
  { key: "alignat", environment: "alignedat", argument: "2", columns: 4, label: textKey("Aligned pairs") },
  { key: "gather", environment: "gathered", argument: null, columns: 1, label: textKey("Gathered equations") },
  { key: "eqnarray", environment: "array", argument: "rcl", columns: 3, label: textKey("Three columns") },
  { key: "cases", environment: "cases", argument: null, columns: 2, label: textKey("Cases") },
  { key: "multline", environment: "multline", argument: null, columns: 1, label: textKey("One equation over lines") },
  { key: "flalign", environment: "flalign", argument: null, columns: 2, label: textKey("Aligned, full width") },
];

const styleByKey = new Map(equationStyles.map((s) => [s.key, s]));

/// The style of a key, or undefined for a name that is none.
export function equationStyle(key: string): EquationStyle | undefined {
  return styleByKey.get(key as EquationStyleKey);
}

/// The relations a formula is split before, in the order they are tried.
const relations = [
  "\\leqslant", "\\geqslant", "\\subseteq", "\\supseteq", "\\Rightarrow", "\\Leftarrow", "\\equiv", "\\approx",
  "\\subset", "\\supset", "\\propto", "\\coloneqq", "\\cong", "\\sim", "\\neq", "\\leq", "\\geq", "\\ne", "\\le",
  "\\ge", "\\in", "\\to", "=", "<", ">",
];

const isLetter = (ch: string | undefined) => ch !== undefined && /[A-Za-z]/.test(ch);

/// The name of the command at `i` (letters, or the one sign after the
/// backslash), or null when `s[i]` is no backslash.
function commandAt(s: string, i: number): string | null {
  if (s[i] !== "\\") return null;
  let j = i + 1;
  while (isLetter(s[j])) j++;
  return j > i + 1 ? s.slice(i + 1, j) : (s[i + 1] ?? "");
}

/// Calls `visit` at every position of `s` that stands outside braces,
/// environments and `\left … \right` pairs and starts a token (a command,
/// an escaped sign or one character). `visit` returns how many characters it
/// consumed there, or 0 to let the scan go on over the token.
function scanTopLevel(s: string, visit: (i: number) => number): void {
  let depth = 0;
  for (let i = 0; i < s.length; ) {
    if (depth === 0) {
      const used = visit(i);
      if (used > 0) { i += used; continue; }
    }
    const ch = s[i];
    if (ch === "{") { depth++; i++; continue; }
    if (ch === "}") { depth = Math.max(0, depth - 1); i++; continue; }
    const name = commandAt(s, i);
    if (name === null) { i++; continue; }
    i += 1 + Math.max(1, name.length);
    if (name === "begin" || name === "end") {
      // The environment's name is skipped with its command.
      let j = i;
      while (s[j] === " ") j++;
      if (s[j] === "{") { const close = s.indexOf("}", j); i = close < 0 ? s.length : close + 1; }
      depth = name === "begin" ? depth + 1 : Math.max(0, depth - 1);
    } else if (name === "left" || name === "right") {
      // The delimiter after it is part of the pair, not a sign of the formula.
      while (s[i] === " ") i++;
      const d = commandAt(s, i);
      i += d === null ? 1 : 1 + Math.max(1, d.length);
      depth = name === "left" ? depth + 1 : Math.max(0, depth - 1);
    }
  }
}

/// `s` cut at its top-level occurrences of a separator; each piece is given
/// with the separator text that ended it ("" for the last).
function cutTopLevel(s: string, separator: (i: number) => number): { text: string; sep: string }[] {
  const out: { text: string; sep: string }[] = [];
  let from = 0;
  scanTopLevel(s, (i) => {
    const n = separator(i);
    if (n > 0) { out.push({ text: s.slice(from, i), sep: s.slice(i, i + n) }); from = i + n; }
    return n;
  });
  out.push({ text: s.slice(from), sep: "" });
  return out;
}

// A row break `\\`, with its star and spacing when written.
function rowBreakAt(s: string, i: number): number {
  if (s[i] !== "\\" || s[i + 1] !== "\\") return 0;
  let j = i + 2;
  if (s[j] === "*") j++;
  let k = j;
  while (s[k] === " ") k++;
  if (s[k] === "[") {
    const close = s.indexOf("]", k);
    if (close > 0) j = close + 1;
  }
  return j - i;
}

const cellBreakAt = (s: string, i: number) => (s[i] === "&" ? 1 : 0);

/// The rows of a body cut at its top-level `\\`, each with the break that ends it.
export const rowsOf = (body: string) => cutTopLevel(body, (i) => rowBreakAt(body, i));
/// The cells of a row cut at its top-level `&`.
export const cellsOf = (row: string) => cutTopLevel(row, (i) => cellBreakAt(row, i)).map((c) => c.text);

/// Where the first top-level relation of `s` starts and its text; null when
/// there is none or it stands at the very start (nothing but blanks before).
export function firstRelation(s: string): { at: number; text: string } | null {
  let found: { at: number; text: string } | null = null;
  scanTopLevel(s, (i) => {
    if (found) return s.length;
    const rel = relations.find((r) => s.startsWith(r, i) && !(r.startsWith("\\") && isLetter(s[i + r.length])));
    if (rel) found = { at: i, text: rel };
    return 0;
  });
  const f = found as { at: number; text: string } | null;
  return f && s.slice(0, f.at).trim() !== "" ? f : null;
}

/// The environment that encloses the whole of `latex`, with its column
/// argument and body; null when the formula is not one environment.
export function enclosingEnvironment(latex: string): { name: string; argument: string | null; body: string } | null {
  const s = latex.trim();
  const open = /^\\begin\s*\{([A-Za-z]+\*?)\}/.exec(s);
  if (!open) return null;
  const name = open[1];
  const end = `\\end{${name}}`;
  if (!s.endsWith(end)) return null;
  // The `\begin` must be closed by the last `\end`, not earlier.
  let depth = 0, closedAt = -1;
  for (const m of s.matchAll(/\\(begin|end)\s*\{[A-Za-z]+\*?\}/g)) {
    depth += m[1] === "begin" ? 1 : -1;
    if (depth === 0) { closedAt = m.index; break; }
  }
  if (closedAt !== s.length - end.length) return null;
  let rest = s.slice(open[0].length, s.length - end.length);
  let argument: string | null = null;
  if (/^(array|subarray|alignedat|alignat\*?)$/.test(name)) {
    const m = /^\s*\{([^{}]*)\}/.exec(rest);
    if (m) { argument = m[1]; rest = rest.slice(m[0].length); }
  }
  return { name, argument, body: rest };
}

// The environments a style's body is taken from: its own and the names a
// document may hold it under.
const styleEnvironmentNames: Readonly<Record<string, EquationStyleKey>> = {
  aligned: "align", align: "align", "align*": "align", split: "align",
  alignedat: "alignat", alignat: "alignat", "alignat*": "alignat",
  gathered: "gather", gather: "gather", "gather*": "gather",
  eqnarray: "eqnarray", "eqnarray*": "eqnarray",
  cases: "cases", multline: "multline", "multline*": "multline", flalign: "flalign", "flalign*": "flalign",
};

/// The style of a formula: the one whose environment encloses the whole
/// LaTeX (`array` only with `rcl`); any other formula is `simple`.
export function styleOf(latex: string): EquationStyleKey {
  const env = enclosingEnvironment(latex);
  if (!env) return "simple";
  if (env.name === "array") return env.argument?.replace(/\s/g, "") === "rcl" ? "eqnarray" : "simple";
  return styleEnvironmentNames[env.name] ?? "simple";
}

const emptyCell = (c: string) => c.trim() === "" || /^\s*\\placeholder\s*\{\s*\}\s*$/.test(c);

// Joins pieces of a formula into one line; a `\right.` ending one piece and
// a `\left.` opening the next are the halves of a pair a break had cut.
function joinPieces(pieces: readonly string[]): string {
  let out = "";
  for (const raw of pieces) {
    let piece = raw.trim();
    if (piece === "") continue;
    if (/\\right\s*\.$/.test(out) && /^\\left\s*\./.test(piece)) {
      out = out.replace(/\\right\s*\.$/, "").trimEnd();
      piece = piece.replace(/^\\left\s*\./, "").trimStart();
    }
    out = out === "" ? piece : piece === "" ? out : `${out} ${piece}`;
  }
  return out;
}

// Cuts `s` before its first relation into at most two pieces.
function splitAtRelation(s: string): string[] {
  const rel = firstRelation(s);
  return rel ? [s.slice(0, rel.at).trim(), s.slice(rel.at).trim()] : [s];
}

/// The LaTeX of `latex` in the style `key` (an unknown key leaves it as it is).
export function styleFormula(latex: string, key: string): string {
  const style = equationStyle(key);
  if (!style) return latex;
  const env = enclosingEnvironment(latex);
  const own = env && (env.name === "array" ? styleOf(latex) === "eqnarray" : env.name in styleEnvironmentNames);
  const body = own ? env.body : latex;
  const rows = rowsOf(body);
  if (style.environment === null) {
    return joinPieces(rows.flatMap((r) => cellsOf(r.text)).filter((c) => !emptyCell(c)));
  }
  if (rows.length === 1) rows.splice(0, 1, { text: rows[0].text, sep: "\\\\" }, { text: "", sep: "" });
  const n = style.columns;
  const fitted = rows.map(({ text, sep }) => {
    let cells = cellsOf(text).map((c) => c.trim());
    if (n === 1) cells = [joinPieces(cells)];
    else if (n === 3) {
      const line = joinPieces(cells);
      const rel = firstRelation(line);
      cells = rel
        ? [line.slice(0, rel.at).trim(), rel.text, line.slice(rel.at + rel.text.length).trim()]
        : [line];
    } else {
      while (cells.length < n) {
        const parts = splitAtRelation(cells[cells.length - 1]);
        if (parts.length < 2) break;
        cells.splice(cells.length - 1, 1, ...parts);
      }
      if (cells.length > n) cells = [...cells.slice(0, n - 1), joinPieces(cells.slice(n - 1))];
    }
    while (cells.length < n) cells.push("");
    return { text: cells.map((c) => (emptyCell(c) ? "\\placeholder{}" : c)).join(" & "), sep };
  });
  const inner = fitted.map((r, i) => (i < fitted.length - 1 ? r.text + (r.sep || "\\\\") : r.text)).join("");
  const arg = style.argument ? `{${style.argument}}` : "";
  return `\\begin{${style.environment}}${arg}${inner}\\end{${style.environment}}`;
}

/// The environments with rows that a template starts; matrices start with
/// one empty cell.
export const matrixEnvironments: readonly string[] = ["matrix", "pmatrix", "bmatrix", "Bmatrix", "vmatrix", "Vmatrix", "smallmatrix"];

// The environments whose template is an equation style's row (`rcases` has
// the two columns of `cases`).
const templateStyles: Readonly<Record<string, EquationStyleKey>> = {
  cases: "cases", rcases: "cases", aligned: "align", gathered: "gather", alignedat: "alignat", array: "eqnarray",
};

/// The column argument and columns of the template of `name`, or null when
/// it has no such template.
export function templateShape(name: string): { argument: string | null; columns: number } | null {
  const key = templateStyles[name] ?? (name.startsWith("d") ? templateStyles[name.slice(1)] : undefined);
  const style = key && equationStyle(key);
  return style ? { argument: style.argument, columns: style.columns } : null;
}

/// The LaTeX a new environment `name` starts as, or null when it has no
/// template (a name the renderer knows as a command has none).
export function environmentTemplate(name: string): string | null {
  if (isRendererCommand(name)) return null;
  if (matrixEnvironments.includes(name)) return `\\begin{${name}}\\end{${name}}`;
  const shape = templateShape(name);
  if (!shape) return null;
  const arg = shape.argument ? `{${shape.argument}}` : "";
  return `\\begin{${name}}${arg}${Array<string>(shape.columns).fill("").join(" & ")}\\end{${name}}`;
}

/// The environments offered by completion: those with a template.
export const templateEnvironments: readonly string[] = [
  ...matrixEnvironments, "cases", "dcases", "rcases", "aligned", "gathered", "alignedat", "array",
];

/// A stored formula in the forms the editor reads: plain TeX's matrices,
/// `\cases` and `\displaylines` become environments (`\cr` becoming `\\`),
/// `\|` in the column argument of an array becomes `|`, and every other
/// `\|` becomes `\Vert`. A formula already in these forms is unchanged.
export function normaliseFormula(tex: string): string {
  let s = rewritePlainMatrices(tex);
  s = rewriteDisplayLines(s);
  return rewriteNorms(s);
}

function rewriteDisplayLines(s: string): string {
  let out = "";
  for (let i = 0; i < s.length; i++) {
    const name = commandAt(s, i);
    if (name === null) { out += s[i]; continue; }
    const after = i + 1 + Math.max(1, name.length);
    let j = after;
    while (s[j] === " ") j++;
    if (name === "displaylines" && s[j] === "{") {
      const close = matchingBrace(s, j);
      const inner = rewriteDisplayLines(s.slice(j + 1, close)).replace(/\\cr(?![A-Za-z])/g, "\\\\");
      out += `\\begin{gathered}${inner}\\end{gathered}`;
      i = close;
      continue;
    }
    out += s.slice(i, after);
    i = after - 1;
  }
  return out;
}

// `\|` as a rule in an array's column argument, `\Vert` everywhere else.
function rewriteNorms(s: string): string {
  let out = "";
  for (let i = 0; i < s.length; i++) {
    const arg = /^\\begin\s*\{(array|subarray)\}\s*\{/.exec(s.slice(i));
    if (arg) {
      const open = i + arg[0].length - 1;
      const close = matchingBrace(s, open);
      out += s.slice(i, open + 1) + s.slice(open + 1, close).replace(/\\\|/g, "|");
      i = close - 1;
      continue;
    }
    if (s[i] === "\\") {
      if (s[i + 1] === "|") {
        out += isLetter(s[i + 2]) ? "\\Vert " : "\\Vert";
        i++;
        continue;
      }
      out += s.slice(i, i + 2);
      i++;
      continue;
    }
    out += s[i];
  }
  return out;
}
