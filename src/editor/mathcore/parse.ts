// Reading LaTeX into the formula tree. Reading never fails: whatever cannot
// be understood becomes a plain command or character.
import {
  type Atom, type Cell, type ScriptAtom, arrayAtom, charAtom, cmdAtom, delimAtom, extensibleArrows,
  type RelationContext, fracAtom, groupAtom, isRelation, isSizingName, macroAtom, makeCell, scriptAtom, sqrtAtom, takesProse,
} from "./atoms";
import { type ParserMacros, argCount, isKnownCommand, isRendererCommand, noMacros } from "./argCounts";
import { katexOptionalArgCommands } from "./katexCommands";

const plainMatrices = ["matrix", "pmatrix", "bmatrix", "Bmatrix", "vmatrix", "Vmatrix", "cases"];
const literalArgs: Record<string, number> = {
  macroarg: 1, hspace: 1, mspace: 1, kern: 1, mkern: 1, mskip: 1, hskip: 1, rule: 2, color: 1, tag: 1, charfusion: 2,
};
// Commands besides the extensible arrows that take an optional argument first:
// those of amsmath the reader knows, and every one the renderer defines so.
const optionalArgCommands = new Set(["cfrac", "smash", "hdotsfor", ...katexOptionalArgCommands]);
const columnArgEnvs = new Set(["array", "alignedat", "alignat", "subarray"]);
const textSymbols = new Set(("textbackslash textasciicircum textasciitilde textless textgreater textbar textbraceleft " +
  "textbraceright textunderscore textdollar textquoteleft textquoteright textquotedblleft textquotedblright textendash " +
  "textemdash textbullet textdagger textdegree textregistered textellipsis textsection textparagraph").split(" "));
// Text-mode switches keep their place in prose as they are written.
const textSwitches = new Set(("tiny scriptsize footnotesize small normalsize large Large LARGE huge Huge bf it rm sf tt em sl sc " +
  "upshape itshape bfseries mdseries normalfont rmfamily sffamily ttfamily scshape slshape").split(" "));
const symbolAccents = new Set(["'", '"', "`", "^", "~", "=", "."]);
const letterAccents = new Set(["c", "v", "u", "H", "d", "b", "r", "k", "t"]);

/// The delimiter commands a `\left`, `\right` or sizing command can take.
export const delimiterNames = new Set(("langle rangle lvert rvert lVert rVert lfloor rfloor lceil rceil lgroup rgroup " +
  "lmoustache rmoustache lbrace rbrace lbrack rbrack uparrow Uparrow downarrow Downarrow updownarrow Updownarrow " +
  "backslash vert Vert").split(" "));

function isLetter(ch: string | undefined): boolean { return !!ch && /[A-Za-z]/.test(ch); }

/// Index of the `}` that closes the `{` at `open`, or the text's length.
export function matchingBrace(s: string, open: number): number {
  let depth = 0;
  for (let i = open; i < s.length; i++) {
    const c = s[i];
    if (c === "\\") { i++; continue; }
    if (c === "{") depth++;
    else if (c === "}" && --depth === 0) return i;
  }
  return s.length;
}

function commandAt(s: string, i: number): string | null {
  if (s[i] !== "\\") return null;
  let j = i + 1;
  while (isLetter(s[j])) j++;
  return j > i + 1 ? s.slice(i + 1, j) : (s[i + 1] ?? "");
}

/// Plain-TeX matrices and `\cases` become environments, `\substack` a
/// subarray, and an infix `\over`/`\choose` a fraction or binomial.
export function rewriteFormula(s: string): string {
  return rewriteInfix(rewriteMatrices(s));
}

/// Plain-TeX matrices and `\cases` written as environments, `\cr` as `\\`.
export function rewritePlainMatrices(s: string): string {
  return rewriteMatrices(s, false);
}

function rewriteMatrices(s: string, substacks = true): string {
  let out = "";
  for (let i = 0; i < s.length; i++) {
    const name = commandAt(s, i);
    if (name === null) { out += s[i]; continue; }
    const after = i + 1 + name.length;
    let j = after;
    while (s[j] === " ") j++;
    const plain = plainMatrices.includes(name), sub = substacks && name === "substack";
    if ((plain || sub) && s[j] === "{") {
      const close = matchingBrace(s, j);
      // An argument left open ends with the formula; what is open inside it
      // is closed first, or it would take the environment's own end in.
      const inner = rewriteMatrices(closeOpenGroups(s.slice(j + 1, close)), substacks);
      if (plain) out += `\\begin{${name}}${inner.replace(/\\cr(?![A-Za-z])/g, "\\\\")}\\end{${name}}`;
      else out += `\\begin{subarray}{c}${inner}\\end{subarray}`;
      i = close;
      continue;
    }
    out += s.slice(i, after);
    i = after - 1;
  }
  return out;
}

function closeOpenGroups(s: string): string {
  let depth = 0;
  for (let i = 0; i < s.length; i++) {
    if (s[i] === "\\") i++;
    else if (s[i] === "{") depth++;
    else if (s[i] === "}" && depth > 0) depth--;
  }
  return s + "}".repeat(depth);
}

// Rewrites braced groups inside out; the formula itself counts as a group.
function rewriteInfix(s: string): string {
  let out = "";
  for (let i = 0; i < s.length; i++) {
    if (s[i] === "\\") { out += s.slice(i, i + 2); i++; continue; }
    if (s[i] === "{") {
      const close = matchingBrace(s, i);
      out += "{" + rewriteInfix(s.slice(i + 1, close)) + (close < s.length ? "}" : "");
      i = close;
      continue;
    }
    out += s[i];
  }
  return joinInfix(out);
}

// A group's first infix operator makes it a fraction or binomial. A second
// one in the same group (an error to TeX) goes into the right-hand side, as
// reading the written fraction again would put it.
function joinInfix(s: string): string {
  const split = infixSplit(s);
  if (!split) return s;
  const cmd = split.op === "over" ? "frac" : "binom";
  return `\\${cmd}{${split.before.trim()}}{${joinInfix(split.after.trim())}}`;
}

function infixSplit(s: string): { op: string; before: string; after: string } | null {
  // Cells and rows of an environment inside the group are its own.
  let depth = 0, envs = 0, at = -1, op = "";
  for (let i = 0; i < s.length; i++) {
    const c = s[i];
    const outside = depth === 0 && envs === 0;
    if (c === "{") depth++;
    else if (c === "}") depth--;
    else if (c === "&" && outside) return null;
    else if (c === "\\") {
      const name = commandAt(s, i) ?? "";
      if (name === "begin") envs++;
      else if (name === "end" && envs > 0) envs--;
      else if (outside && name === "\\") return null;
      else if (outside && (name === "over" || name === "choose") && at < 0) { at = i; op = name; }
      i += name.length;
    }
  }
  if (at < 0) return null;
  return { op, before: s.slice(0, at), after: s.slice(at + 1 + op.length) };
}

class Reader {
  i = 0;
  /// Braced groups open around the reading place since the innermost
  /// environment (or the formula) began: inside one, `\\` breaks no row.
  depth = 0;
  constructor(readonly s: string, readonly macros: ParserMacros) {}

  skipWs(): void {
    const s = this.s;
    while (this.i < s.length) {
      const c = s[this.i];
      if (c === " " || c === "\n" || c === "\t" || c === "\r") this.i++;
      else if (c === "%") { while (this.i < s.length && s[this.i] !== "\n") this.i++; }
      else break;
    }
  }

  command(): string | null { return commandAt(this.s, this.i); }

  atStop(stop?: string): boolean {
    const s = this.s, i = this.i;
    if (i >= s.length) return true;
    const c = s[i];
    if (c === "}" || c === "&") return true;
    if (stop && s.startsWith(stop, i)) return true;
    const name = this.command();
    return name === "right" || name === "end" || ((name === "\\" || name === "cr") && this.depth === 0);
  }

  /// Reads `read` as the inside of a braced group.
  inGroup(read: () => void): void {
    this.depth++;
    try { read(); } finally { this.depth--; }
  }

  /// Whether a `[...]` stands next, followed by a braced argument.
  bracketThenArgument(): boolean {
    let j = this.i;
    while (j < this.s.length && /\s/.test(this.s[j])) j++;
    if (this.s[j] !== "[") return false;
    const close = this.s.indexOf("]", j);
    if (close < 0) return false;
    j = close + 1;
    while (j < this.s.length && /\s/.test(this.s[j])) j++;
    return this.s[j] === "{";
  }

  /// A raw braced group `{...}` at the caret (after white space), or "".
  rawGroup(): string {
    this.skipWs();
    if (this.s[this.i] !== "{") return "";
    const close = matchingBrace(this.s, this.i);
    const text = this.s.slice(this.i, close + 1);
    this.i = Math.min(close + 1, this.s.length);
    return text;
  }

  rawBracket(): string {
    if (this.s[this.i] !== "[") return "";
    const close = this.s.indexOf("]", this.i);
    const end = close < 0 ? this.s.length : close + 1;
    const text = this.s.slice(this.i, end);
    this.i = end;
    return text;
  }
}

function finishCell(cell: Cell): void {
  if (cell.atoms.length) cell.slot = false;
  pairDelimiters(cell);
}

function readSeq(r: Reader, cell: Cell, stop?: string): void {
  for (;;) {
    r.skipWs();
    if (r.atStop(stop)) break;
    const before = r.i;
    readAtom(r, cell);
    if (r.i === before) r.i++; // never loop on a character nothing reads
  }
  finishCell(cell);
}

function readArg(r: Reader, cell: Cell): void {
  r.skipWs();
  if (r.s[r.i] === "{") {
    r.i++;
    r.inGroup(() => readSeq(r, cell));
    if (r.s[r.i] === "}") r.i++;
    return;
  }
  if (r.i >= r.s.length) return;
  const name = r.command();
  if (name === "right" || name === "end" || name === "\\" || r.s[r.i] === "}" || r.s[r.i] === "&") return;
  readAtom(r, cell);
  finishCell(cell);
}

function push(cell: Cell, a: Atom, start: number, end: number): void {
  a.src = [start, end];
  a.parent = cell;
  cell.atoms.push(a);
}

function readDelimToken(r: Reader): string {
  r.skipWs();
  const s = r.s;
  if (r.i >= s.length) return ".";
  if (s[r.i] === "\\") {
    const name = r.command() ?? "";
    r.i += 1 + name.length;
    return "\\" + name;
  }
  const cp = String.fromCodePoint(s.codePointAt(r.i)!);
  r.i += cp.length;
  return cp;
}

function readSizingDelim(r: Reader): string {
  r.skipWs();
  const s = r.s;
  if (s[r.i] === "\\") {
    const name = r.command() ?? "";
    if (isLetter(name[0]) || name === "{" || name === "}" || name === "|" || name === ".") {
      r.i += 1 + name.length;
      return "\\" + name;
    }
    return "";
  }
  if (s[r.i] && "()[]|./<>".includes(s[r.i])) return s[r.i++];
  return "";
}

function readAtom(r: Reader, cell: Cell): void {
  const s = r.s;
  const start = r.i;
  const c = s[r.i];
  if (c === "^" || c === "_") {
    r.i++;
    const which = c === "^" ? "sup" : "sub";
    const prev = cell.atoms[cell.atoms.length - 1];
    let script: ScriptAtom;
    let from = start;
    if (prev && prev.kind === "script" && !prev[which]) {
      script = prev;
      from = prev.src?.[0] ?? start;
    } else {
      const nuc: Atom[] = [];
      if (prev) { cell.atoms.pop(); nuc.push(prev); from = prev.src?.[0] ?? start; }
      script = scriptAtom(nuc, null, null);
      script.parent = cell;
      cell.atoms.push(script);
    }
    const part = makeCell(which, script);
    script[which] = part;
    readArg(r, part);
    script.src = [from, r.i];
    return;
  }
  if (c === "{") {
    r.i++;
    const g = groupAtom();
    r.inGroup(() => readSeq(r, g.body));
    if (s[r.i] === "}") r.i++;
    push(cell, g, start, r.i);
    return;
  }
  if (c === "#" && s[r.i + 1] === "?") { r.i += 2; cell.slot = true; return; }
  if (c !== "\\") {
    const cp = String.fromCodePoint(s.codePointAt(r.i)!);
    r.i += cp.length;
    push(cell, charAtom(cp), start, r.i);
    return;
  }
  let name = r.command() ?? "";
  r.i += 1 + name.length;
  if (name === "placeholder") {
    r.rawGroup();
    cell.slot = true;
    return;
  }
  if (name === "frac" || name === "dfrac" || name === "tfrac") {
    const f = fracAtom([], [], name === "frac" ? undefined : name);
    readArg(r, f.num);
    readArg(r, f.den);
    push(cell, f, start, r.i);
    return;
  }
  if (name === "sqrt") {
    const q = sqrtAtom();
    r.skipWs();
    if (s[r.i] === "[") {
      r.i++;
      q.index = makeCell("index", q);
      readSeq(r, q.index, "]");
      if (s[r.i] === "]") r.i++;
    }
    readArg(r, q.body);
    push(cell, q, start, r.i);
    return;
  }
  if (name === "left") {
    const left = readDelimToken(r);
    const d = delimAtom(left, ".", true);
    readSeq(r, d.body);
    if (r.command() === "right") {
      r.i += 6;
      d.right = readDelimToken(r);
    }
    push(cell, d, start, r.i);
    return;
  }
  if (isSizingName(name)) {
    push(cell, cmdAtom(name + readSizingDelim(r)), start, r.i);
    return;
  }
  if (name === "limits" || name === "nolimits" || name === "displaylimits") {
    const prev = cell.atoms[cell.atoms.length - 1];
    if (prev && prev.kind === "cmd") {
      prev.name += "\\" + name;
      prev.src = [prev.src?.[0] ?? start, r.i];
      return;
    }
    push(cell, cmdAtom(name), start, r.i);
    return;
  }
  if (name in literalArgs) {
    let glued = name;
    if (s[r.i] === "*") { glued += "*"; r.i++; }
    glued += r.rawBracket();
    for (let k = 0; k < literalArgs[name]; k++) {
      r.skipWs();
      if (s[r.i] === "{") glued += r.rawGroup();
      else {
        const m = /^-?\s*(?:\d+\.?\d*|\.\d+)\s*(?:em|ex|mu|pt|pc|cm|mm|in|bp|dd|cc|sp)/.exec(s.slice(r.i));
        if (m) { glued += m[0].replace(/\s+/g, ""); r.i += m[0].length; }
      }
    }
    push(cell, cmdAtom(glued), start, r.i);
    return;
  }
  if (name === "begin") {
    const env = r.rawGroup().slice(1, -1).trim();
    const a = readEnvironment(r, env, true);
    push(cell, a, start, r.i);
    return;
  }
  if (name === "operatorname" && s[r.i] === "*") { name += "*"; r.i++; }
  const count = argCount(name === "operatorname*" ? "operatorname" : name, r.macros);
  if (count > 0) {
    const m = macroAtom(name, count);
    // A command the renderer does not define (a document's or the editor's
    // own macro) may take an optional argument the reader does not know of:
    // a bracket right before its argument is kept as one.
    const optional = extensibleArrows.has(name) || optionalArgCommands.has(name) ||
      (!isRendererCommand(name) && r.bracketThenArgument());
    if (optional) {
      r.skipWs();
      if (s[r.i] === "[") {
        r.i++;
        m.opt = makeCell("opt", m);
        readSeq(r, m.opt, "]");
        if (s[r.i] === "]") r.i++;
      }
    }
    const prose = takesProse(name);
    for (const arg of m.args) {
      if (prose) readProseArg(r, arg);
      else readArg(r, arg);
    }
    push(cell, m, start, r.i);
    return;
  }
  push(cell, cmdAtom(name), start, r.i);
}

/// Reads rows of cells up to `\end{...}` (consumed when `withEnd`); the
/// reader stands after `\begin{env}`.
function readEnvironment(r: Reader, env: string, withEnd: boolean) {
  // The environment's rows are broken by its own `\\`, whatever groups it stands in.
  const outer = r.depth;
  r.depth = 0;
  try { return readRows(r, env, withEnd); } finally { r.depth = outer; }
}

function readRows(r: Reader, env: string, withEnd: boolean) {
  const a = arrayAtom(env, 0, 0);
  const s = r.s;
  if (withEnd && columnArgEnvs.has(env)) {
    r.skipWs();
    if (s[r.i] === "[") r.rawBracket();
    let arg = r.rawGroup().slice(1, -1);
    if (env === "array" || env === "subarray") arg = arg.replace(/\\\|/g, "|");
    a.arg = arg;
  }
  const hlines: number[] = [];
  const gaps: (string | undefined)[] = [];
  let row: Cell[] = [];
  const rows: Cell[][] = [row];
  for (;;) {
    r.skipWs();
    if (row.length === 0) {
      while (r.command() === "hline") { hlines.push(rows.length - 1); r.i += 6; r.skipWs(); }
    }
    const cell = makeCell("cell", a);
    readSeq(r, cell);
    row.push(cell);
    const name = r.command();
    if (s[r.i] === "&") { r.i++; continue; }
    if (name === "\\" || name === "cr") {
      r.i += 1 + name.length;
      // A row spacing stands right after the `\\`; after a blank, a bracket
      // is the next row's text (`\\ [c,d]`).
      const gap = name === "\\" ? /^\[\s*(-?[\d.]+\s*[a-z]{2})\s*\]/.exec(s.slice(r.i)) : null;
      if (gap) {
        gaps[rows.length - 1] = gap[1].replace(/\s+/g, "");
        r.i += gap[0].length;
      }
      row = [];
      rows.push(row);
      continue;
    }
    if (name === "end" && withEnd) {
      r.i += 4;
      r.rawGroup();
    }
    break;
  }
  const last = rows[rows.length - 1];
  if (rows.length > 1 && last.length === 1 && last[0].atoms.length === 0 && !last[0].slot) rows.pop();
  a.rows = rows;
  if (hlines.length) a.hlines = hlines;
  if (gaps.length) a.gaps = gaps;
  return a;
}

function proseChar(cell: Cell, text: string, start: number, end: number): void {
  push(cell, charAtom(text), start, end);
}

function readProseArg(r: Reader, cell: Cell): void {
  r.skipWs();
  const s = r.s;
  if (s[r.i] !== "{") {
    if (r.i < s.length && s[r.i] !== "}") {
      const start = r.i;
      if (s[r.i] === "\\") readAtom(r, cell);
      else { r.i++; proseChar(cell, s[start], start, r.i); }
    }
    return;
  }
  r.i++;
  readProse(r, cell, "}");
}

// Prose up to the closer that balances it: "}" for an argument, "$" or
// "\)" for inline mathematics cannot occur here (those open mathematics).
function readProse(r: Reader, cell: Cell, closer: string): void {
  const s = r.s;
  while (r.i < s.length) {
    const start = r.i;
    const c = s[r.i];
    if (c === "}" && closer === "}") { r.i++; break; }
    // A braced run inside prose stays one piece, so that every lone brace
    // character in prose is a literal one.
    if (c === "{") {
      r.i = Math.min(matchingBrace(s, r.i) + 1, s.length);
      // A run the formula's end left open is closed, so the piece stays
      // balanced when it is written.
      proseChar(cell, closeOpenGroups(s.slice(start, r.i)), start, r.i);
      continue;
    }
    if (c === "$") {
      if (s[r.i + 1] === "$") { r.i += 2; proseChar(cell, "$", start, start + 1); proseChar(cell, "$", start + 1, r.i); continue; }
      r.i++;
      const m = macroAtom("ensuremath", 1);
      readSeq(r, m.args[0], "$");
      if (s[r.i] === "$") r.i++;
      push(cell, m, start, r.i);
      continue;
    }
    if ((c === "^" || c === "_") && s[r.i + 1] === "{") {
      const close = matchingBrace(s, r.i + 1);
      r.i = Math.min(close + 1, s.length);
      proseChar(cell, s.slice(start, r.i), start, r.i);
      continue;
    }
    if (c === "#" && s[r.i + 1] === "?") { r.i += 2; continue; }
    if (c !== "\\") {
      const cp = String.fromCodePoint(s.codePointAt(r.i)!);
      r.i += cp.length;
      proseChar(cell, cp, start, r.i);
      continue;
    }
    const name = r.command() ?? "";
    if (name === "(") {
      r.i += 2;
      const m = macroAtom("ensuremath", 1);
      readSeq(r, m.args[0], "\\)");
      if (s.startsWith("\\)", r.i)) r.i += 2;
      push(cell, m, start, r.i);
      continue;
    }
    if (name === "placeholder") { r.i += 12; r.rawGroup(); continue; }
    if (symbolAccents.has(name) || (letterAccents.has(name) && !isLetter(s[r.i + 2]))) {
      r.i += 1 + name.length;
      if (letterAccents.has(name)) while (s[r.i] === " ") r.i++;
      if (s[r.i] === "{") r.i = Math.min(matchingBrace(s, r.i) + 1, s.length);
      else if (r.i < s.length) r.i += String.fromCodePoint(s.codePointAt(r.i)!).length;
      proseChar(cell, s.slice(start, r.i), start, r.i);
      continue;
    }
    if (textSymbols.has(name)) {
      r.i += 1 + name.length;
      if (s.startsWith("{}", r.i)) r.i += 2;
      proseChar(cell, "\\" + name, start, r.i);
      continue;
    }
    if (!isLetter(name[0]) || textSwitches.has(name)) {
      r.i += 1 + name.length;
      proseChar(cell, s.slice(start, r.i), start, r.i);
      continue;
    }
    if (name === "ensuremath" || (takesProse(name) && argCount(name, r.macros) === 1)) {
      readAtom(r, cell);
      continue;
    }
    // A command the reader does not know keeps the groups that follow it,
    // as it may take them as its arguments (`\eqref{eq:C}`).
    if (!isKnownCommand(name, r.macros) && s[r.i + 1 + name.length] === "{") {
      r.i += 1 + name.length;
      while (s[r.i] === "{") r.i = Math.min(matchingBrace(s, r.i) + 1, s.length);
      proseChar(cell, s.slice(start, r.i), start, r.i);
      continue;
    }
    // Any other command is mathematics: it, its scripts and the commands
    // right after it go into one \ensuremath.
    const m = macroAtom("ensuremath", 1);
    const body = m.args[0];
    readAtom(r, body);
    for (;;) {
      while (s[r.i] === " ") r.i++; // TeX drops the blanks after a command word
      const next = r.command();
      if (s[r.i] === "^" || s[r.i] === "_") { readAtom(r, body); continue; }
      if (next && isLetter(next[0]) && !takesProse(next) && !textSymbols.has(next) && next !== "ensuremath" &&
          !(letterAccents.has(next))) { readAtom(r, body); continue; }
      break;
    }
    finishCell(body);
    push(cell, m, start, r.i);
  }
}

type Kind = "open" | "close" | "sym";
const openers: Record<string, string> = { "(": ")", "[": "]", "\\langle": "\\rangle", "\\lVert": "\\rVert", "\\lvert": "\\rvert" };
const symmetric = new Set(["|", "\\|", "\\Vert", "\\vert"]);

/// The delimiter text of a char or cmd atom, or null.
export function delimText(a: Atom | undefined): string | null {
  if (!a) return null;
  if (a.kind === "char") return a.text;
  if (a.kind === "cmd") return "\\" + a.name;
  return null;
}

function pairKind(t: string | null): Kind | null {
  if (t === null) return null;
  if (t in openers) return "open";
  if (symmetric.has(t)) return "sym";
  if (Object.values(openers).includes(t)) return "close";
  return null;
}

// A closer may also stand as the single nucleus of a script.
function closerOf(a: Atom): string | null {
  if (a.kind === "script" && a.nuc.atoms.length === 1) return delimText(a.nuc.atoms[0]);
  return delimText(a);
}

/// Matches plain opening and closing delimiters of a cell into unsized
/// `delim` atoms (nested openers of one kind counted).
export function pairDelimiters(cell: Cell): void {
  const atoms = cell.atoms;
  for (let i = 0; i < atoms.length; i++) {
    const open = delimText(atoms[i]);
    const kind = pairKind(open);
    if (kind !== "open" && kind !== "sym") continue;
    const want = kind === "open" ? openers[open!] : open!;
    let depth = 0, j = -1;
    for (let k = i + 1; k < atoms.length; k++) {
      const t = closerOf(atoms[k]);
      const plain = delimText(atoms[k]);
      if (kind === "open" && plain === open) depth++;
      else if (t === want) {
        if (depth === 0) { j = k; break; }
        depth--;
      }
    }
    if (j < 0) continue;
    const closer = atoms[j];
    const d = delimAtom(open!, want, false);
    const inner = atoms.slice(i + 1, j);
    for (const a of inner) { a.parent = d.body; d.body.atoms.push(a); }
    pairDelimiters(d.body);
    const first = atoms[i].src?.[0], last = closer.src?.[1];
    if (first !== undefined && last !== undefined) d.src = [first, last];
    let replacement: Atom = d;
    if (closer.kind === "script") {
      const nucAtom = closer.nuc.atoms[0];
      nucAtom.parent = null;
      closer.nuc.atoms = [d];
      d.parent = closer.nuc;
      if (first !== undefined && closer.src) closer.src = [first, closer.src[1]];
      replacement = closer;
    }
    atoms.splice(i, j - i + 1, replacement);
    replacement.parent = cell;
  }
}

function splitBeforeRelation(cells: Cell[], a: Atom & { kind: "array" }, macros: ParserMacros): Cell[] {
  if (cells.length !== 1) return cells;
  const only = cells[0];
  const k = only.atoms.findIndex((x) => isRelationAtom(x, macros));
  const left = makeCell("cell", a), right = makeCell("cell", a);
  const atoms = only.atoms;
  const cut = k < 0 ? 0 : k;
  for (const x of atoms.slice(0, cut)) { x.parent = left; left.atoms.push(x); }
  for (const x of atoms.slice(cut)) { x.parent = right; right.atoms.push(x); }
  return [left, right];
}

// A backslash that ends the text is, to TeX, one before the line's end: a
// control space.
function closeLoneBackslash(text: string): string {
  let n = 0;
  while (n < text.length && text[text.length - 1 - n] === "\\") n++;
  return n % 2 === 1 ? text + " " : text;
}

/// Reads a formula's LaTeX into its root cell, with the macros of its document.
export function parseFormula(text: string, macros: ParserMacros = noMacros): Cell {
  const s = rewriteFormula(closeLoneBackslash(text));
  const r = new Reader(s, macros);
  let root = makeCell("body");
  readSeq(r, root);
  const name = r.command();
  if (s[r.i] === "&" || name === "\\" || name === "cr") {
    const r2 = new Reader(s, macros);
    const a = readEnvironment(r2, "aligned", false);
    a.rows = a.rows.map((row) => splitBeforeRelation(row, a, macros));
    const width = Math.max(...a.rows.map((row) => row.length));
    for (const row of a.rows) while (row.length < width) row.push(makeCell("cell", a));
    a.src = [0, r2.i];
    root = makeCell("body", null, [a]);
    r.i = r2.i;
  }
  if (r.i < s.length && s.slice(r.i).trim()) root.tail = s.slice(r.i);
  return root;
}

/// Reads `text` as the atoms of one argument (for insertion and templates).
export function parseAtoms(text: string, macros: ParserMacros = noMacros): Atom[] {
  const root = parseFormula(text, macros);
  const atoms = root.atoms;
  for (const a of atoms) a.parent = null;
  return atoms;
}


/// The relation test's view of a document's macros without arguments.
export function relationContext(macros: ParserMacros): RelationContext {
  return { macroBody: (name) => macros.bodies?.get(name), parse: (text) => parseFormula(text, macros) };
}

/// Whether an atom is a relation, the document's macros included.
export function isRelationAtom(a: Atom, macros: ParserMacros = noMacros): boolean {
  return isRelation(a, macros === noMacros ? {} : relationContext(macros));
}
