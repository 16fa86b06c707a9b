/// Formula LaTeX as the export writes it: what the on-screen renderer
/// accepts and LaTeX does not is turned into what LaTeX sets the same way.
import { isArabicChar, isHebrewChar, isLatinChar, labelKey, wrapScripts } from "./escape";
import { numberedRows, splitFormulaRows } from "../document/numbering";

const textLike = /^\\(text|mbox|textrm|textbf|textit|textsf|texttt)(?![A-Za-z])/;
const bidiControls = /[\u200e\u200f\u202a-\u202e\u2066-\u2069\u061c]/g;

/// The index just after the group that opens at `open` (a "{"), or -1.
export function groupEnd(tex: string, open: number): number {
  let depth = 0;
  for (let i = open; i < tex.length; i++) {
    const c = tex[i];
    if (c === "\\") {
      i++;
      continue;
    }
    if (c === "{") depth++;
    else if (c === "}" && --depth === 0) return i + 1;
  }
  return -1;
}

const isRtlChar = (ch: string) => isHebrewChar(ch) || isArabicChar(ch);

/// Replaces `\name{…}` by what `wrap` makes of its argument.
function replaceCommand(tex: string, name: string, wrap: (inner: string) => string): string {
  const pattern = new RegExp(`\\\\${name}(?![A-Za-z])\\s*\\{`, "g");
  let out = "";
  let at = 0;
  for (let m = pattern.exec(tex); m; m = pattern.exec(tex)) {
    const open = m.index + m[0].length - 1;
    const end = groupEnd(tex, open);
    if (end < 0) break;
    out += tex.slice(at, m.index) + wrap(tex.slice(open + 1, end - 1));
    at = end;
    pattern.lastIndex = end;
  }
  return out + tex.slice(at);
}

/// A formula's LaTeX for XeLaTeX: `\displaylines` as `gathered`, empty
/// slots and direction marks dropped, Hebrew and Arabic outside text
/// commands put into `\text{…}`, and the text inside text commands set in
/// its own script (Latin text marked English in a right-to-left document).
export function mathToLatex(source: string, rtlDocument: boolean): string {
  let tex = source.replace(bidiControls, "").replace(/\\placeholder(\[[^\]]*\])?\{\}/g, "");
  // The screen takes a colour as "#336699"; LaTeX's xcolor takes it only in its HTML model.
  tex = tex.replace(/\\(textcolor|color)\s*\{\s*#([0-9a-fA-F]{6})\s*\}/g, (_m, name: string, hex: string) => `\\${name}[HTML]{${hex.toUpperCase()}}`);
  tex = replaceCommand(tex, "displaylines", (inner) => `\\begin{gathered}${inner}\\end{gathered}`);
  let out = "";
  let i = 0;
  while (i < tex.length) {
    const rest = tex.slice(i);
    const cmd = textLike.exec(rest);
    if (cmd) {
      let j = i + cmd[0].length;
      while (tex[j] === " ") j++;
      if (tex[j] === "{") {
        const end = groupEnd(tex, j);
        if (end > 0) {
          let inner = wrapScripts(tex.slice(j + 1, end - 1));
          const chars = Array.from(inner);
          if (rtlDocument && chars.some(isLatinChar) && !Array.from(tex.slice(j + 1, end - 1)).some(isRtlChar))
            inner = `\\textenglish{${inner}}`;
          out += cmd[0] + "{" + inner + "}";
          i = end;
          continue;
        }
      }
    }
    if (tex[i] === "\\") {
      const name = /^\\([A-Za-z]+|.)/.exec(rest);
      const len = name ? name[0].length : 1;
      out += tex.slice(i, i + len);
      i += len;
      continue;
    }
    const ch = String.fromCodePoint(tex.codePointAt(i)!);
    if (isRtlChar(ch)) {
      let end = i;
      let last = i;
      while (end < tex.length) {
        const c = String.fromCodePoint(tex.codePointAt(end)!);
        if (isRtlChar(c)) last = end + c.length;
        else if (c !== " ") break;
        end += c.length;
      }
      out += `\\text{${wrapScripts(tex.slice(i, last))}}`;
      i = last;
      continue;
    }
    out += ch;
    i += ch.length;
  }
  return out;
}

/// The cut points of a formula at its top level: "\\" between lines and
/// "&" between cells, outside every group and inner environment.
function topLevelCuts(tex: string, cells: boolean): { at: number; len: number }[] {
  const cuts: { at: number; len: number }[] = [];
  let depth = 0;
  for (let i = 0; i < tex.length; i++) {
    const c = tex[i];
    if (c === "\\") {
      if (tex.startsWith("\\begin", i)) depth++;
      else if (tex.startsWith("\\end", i)) depth--;
      else if (tex[i + 1] === "\\" && depth === 0) {
        cuts.push({ at: i, len: 2 });
      }
      i++;
      continue;
    }
    if (c === "{") depth++;
    else if (c === "}") depth--;
    else if (c === "&" && cells && depth === 0) cuts.push({ at: i, len: 1 });
  }
  return cuts;
}

/// The formula's top-level lines (split at "\\").
export function splitLines(tex: string): string[] {
  const lines: string[] = [];
  let at = 0;
  for (const cut of topLevelCuts(tex, false)) {
    lines.push(tex.slice(at, cut.at));
    at = cut.at + cut.len;
  }
  lines.push(tex.slice(at));
  return lines;
}

/// Every top-level cell (between "&" and "\\") coloured.
export function colourCells(tex: string, colour: string): string {
  let out = "";
  let at = 0;
  const wrap = (piece: string) => (piece.trim() === "" ? piece : `\\textcolor{${colour}}{${piece}}`);
  for (const cut of topLevelCuts(tex, true)) {
    out += wrap(tex.slice(at, cut.at)) + tex.slice(cut.at, cut.at + cut.len);
    at = cut.at + cut.len;
  }
  return out + wrap(tex.slice(at));
}

export interface DisplayFormula {
  tex: string;
  numbered: boolean;
  label: string | null;
  unnumbered: readonly number[];
  /// The labels of the rows, by row (null for none): each names its row's number.
  rowLabels?: readonly (string | null)[];
  /// The lines were made by the program to fit the column: one statement,
  /// one number, as on the page.
  autoBroken?: boolean;
  colour: string | null;
  /// Put `\qedhere` before the closing: the formula ends a proof.
  qedhere: boolean;
}

const environmentPattern = /^\s*\\begin\{([A-Za-z]+)\*?\}(\{\d+\})?([\s\S]*)\\end\{\1\*?\}\s*$/;

/// The environments of lines that number each line, for the editor's
/// formulas of rows: what LaTeX numbers line by line as the editor does.
const lineEnvironments: Record<string, string> = {
  aligned: "align", alignedat: "alignat", gathered: "gather", split: "align", cases: "numcases", array: "eqnarray",
};

/// Whether a formula is written as `numcases` (a `cases` numbered line by
/// line), which needs the package cases.
export function writesNumcases(tex: string, numbered: boolean, unnumbered: readonly number[]): boolean {
  const rows = numberedRows(tex, unnumbered);
  return numbered && /^\s*\\begin\{cases\}/.test(tex) && rows.length > 1 && rows.some(Boolean);
}

// numcases sets a row's condition (after its first "&") as text: the
// condition of a cases row is maths, so it goes between dollars.
function conditionInMaths(row: string): string {
  const cut = topLevelCuts(row, true).find((c) => c.len === 1);
  if (!cut) return row;
  const condition = row.slice(cut.at + 1).trim();
  return condition ? `${row.slice(0, cut.at + 1)}$${condition}$` : row;
}

// A numbered formula of several rows, in the environment that numbers its
// lines: a number on every row the editor numbers, `\nonumber` on the
// others, the label on the first numbered row. Null when the formula is
// not one of rows.
function numberedLines(f: DisplayFormula, tex: string, env: RegExpExecArray | null): string | null {
  const flags = numberedRows(f.tex, f.unnumbered);
  if (!f.numbered || flags.length < 2) return null;
  let name = "gather";
  let columns = "";
  if (env) {
    if (!(env[1] in lineEnvironments)) return null;
    name = lineEnvironments[env[1]];
    columns = env[2] ?? "";
  } else if (splitLines(tex).length < 2) return null;
  const rows = splitFormulaRows(tex);
  if (rows.length !== flags.length) return null;
  const first = flags.indexOf(true);
  const rowLabels = f.rowLabels ?? [];
  const label = f.label && !tex.includes(`\\label{${f.label}}`) && !rowLabels.includes(f.label) ? `\\label{${labelKey(f.label)}}` : "";
  const lines = rows.map((row, i) => {
    let line = f.colour ? colourCells(row, f.colour) : row;
    if (name === "numcases") line = conditionInMaths(line);
    const own = rowLabels[i] && !row.includes(`\\label{${rowLabels[i]}}`) ? `\\label{${labelKey(rowLabels[i])}}` : "";
    if (!flags[i]) line += own + " \\nonumber";
    else line += own + (i === first ? label : "");
    if (i === rows.length - 1 && f.qedhere) line += " \\qedhere";
    return line;
  });
  const open = name === "numcases" ? "{}" : columns;
  // A row spacing stands right after its `\\`; a bracket that opened a row
  // after a blank is the row's text and must not turn into one.
  const joined = lines
    .map((line, i) => (i === 0 ? "" : !rows[i].startsWith("[") ? "\\\\\n" : tex.includes("\\\\" + rows[i]) ? "\\\\" : "\\\\\n{}") + line)
    .join("");
  return `\\begin{${name}}${open}\n${joined}\n\\end{${name}}`;
}

/// A displayed formula: one number for the whole formula (an `align` set
/// as `aligned` inside `equation`), its own lines kept in `multline` and
/// `flalign`, a number on each row of a formula of rows (`aligned` as
/// `align`, `gathered` and lines at the top level as `gather`, `cases` as
/// `numcases`, an `rcl` array as `eqnarray`), or `\[ … \]` without a number.
export function displayToLatex(given: DisplayFormula, rtlDocument: boolean): string {
  return writeDisplay(given, rtlDocument, true);
}

// `byRows`: the formula's rows are numbered as the editor numbers them;
// off inside an equation environment, which has one number whatever it holds.
function writeDisplay(given: DisplayFormula, rtlDocument: boolean, byRows: boolean): string {
  // A formula whose every row is left out of the numbers has none.
  const f = byRows && given.numbered && !numberedRows(given.tex, given.unnumbered).some(Boolean) ? { ...given, numbered: false } : given;
  const tex = mathToLatex(f.tex, rtlDocument).trim();
  const env = environmentPattern.exec(tex);
  const lines = byRows && !f.autoBroken ? numberedLines(f, tex, env) : null;
  if (lines !== null) return lines;
  // A formula stored as a whole equation environment is that equation: its
  // own environment around another would stop LaTeX.
  if (env && env[1] === "equation")
    return writeDisplay({ ...f, tex: env[3], numbered: f.numbered && !/^\s*\\begin\{equation\*\}/.test(tex) }, rtlDocument, false);
  // A label the formula already carries is not written a second time; the
  // labels of its rows all name its one number.
  const labels = [f.label, ...(f.rowLabels ?? [])].filter((l, i, all): l is string => !!l && all.indexOf(l) === i && !tex.includes(`\\label{${l}}`));
  const label = f.numbered ? labels.map((l) => `\\label{${labelKey(l)}}`).join("") : "";
  const qed = f.qedhere ? " \\qedhere" : "";
  const colour = (body: string) => (f.colour ? colourCells(body, f.colour) : body);
  if (env) {
    const [, name, columns = "", inner] = env;
    let body = inner.trim();
    // A flalign numbers each row: its label names the first row that has a
    // number, as the editor's numbers say, not the last one.
    let rowLabel = false;
    if (name === "flalign" && f.numbered) {
      const first = splitLines(body).findIndex((_, i) => !f.unnumbered.includes(i));
      body = splitLines(body)
        .map((line, i) => (f.unnumbered.includes(i) ? line.trimEnd() + " \\nonumber" : i === first ? line.trimEnd() + label : line))
        .join("\\\\");
      rowLabel = first >= 0;
    }
    body = colour(body);
    // eqnarray sets its own lines and numbers; inside \[ … \] it stops LaTeX.
    if (name === "eqnarray") return `\\begin{eqnarray${f.numbered ? "" : "*"}}\n${body}${label}${qed}\n\\end{eqnarray${f.numbered ? "" : "*"}}`;
    if (name === "multline" || name === "flalign") {
      const star = f.numbered ? "" : "*";
      return `\\begin{${name}${star}}\n${body}${rowLabel ? "" : label}${qed}\n\\end{${name}${star}}`;
    }
    const inside: Record<string, string> = { align: "aligned", gather: "gathered", alignat: "alignedat" };
    if (name in inside) {
      // Several labels ask for a number on each line, as written; text
      // between the lines (\intertext) exists only in the environment itself.
      if ((f.numbered && (body.match(/\\label\{/g) ?? []).length > 1) || /\\(intertext|shortintertext)\{/.test(body))
        return `\\begin{${name}${f.numbered ? "" : "*"}}${columns}\n${body}${qed}\n\\end{${name}${f.numbered ? "" : "*"}}`;
      if (f.numbered)
        return `\\begin{equation}\n\\begin{${inside[name]}}${columns}\n${body}\n\\end{${inside[name]}}${label}${qed}\n\\end{equation}`;
      return `\\begin{${name}*}${columns}\n${body}${qed}\n\\end{${name}*}`;
    }
  }
  // Lines broken at the top level, which the renderer stacks: LaTeX takes
  // a line break in an equation only inside an environment of lines.
  const coloured = f.colour ? colourCells(tex, f.colour) : tex;
  const body = splitLines(tex).length > 1 ? `\\begin{gathered}${coloured}\\end{gathered}` : coloured;
  if (f.numbered) return `\\begin{equation}\n${body}${label}${qed}\n\\end{equation}`;
  return `\\[\n${body}${qed}\n\\]`;
}
