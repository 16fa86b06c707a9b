// The two displayed environments the renderer lacks, `multline` and
// `flalign`, drawn across the width the formula has, and `\stackrel` with a
// lower part, which the renderer reads only without one. Pure rewrites of
// the LaTeX; the drawing measures the width and the glyphs.
import { cellsOf, rowsOf } from "../styles";

/// The width drawn on when the room is not known, in em.
export const unknownWidthEm = 30;

const envPattern = /\\begin\s*\{(multline|flalign)(\*?)\}/;

/// Whether `latex` holds a `multline` or `flalign` (starred or not).
export function hasFullWidth(latex: string): boolean {
  return envPattern.test(latex);
}

const em = (n: number) => `${Math.max(0, n).toFixed(3)}em`;

// Replaces every environment `name` (starred or not) of `latex` by what
// `body` makes of its rows, outermost first.
function replaceEnvironment(latex: string, name: string, body: (rows: string[], join: (lines: string[]) => string) => string): string {
  const open = new RegExp(`\\\\begin\\s*\\{${name}(\\*?)\\}`);
  let out = "";
  let rest = latex;
  for (;;) {
    const m = open.exec(rest);
    if (!m) return out + rest;
    const end = `\\end{${name}${m[1]}}`;
    const from = m.index + m[0].length;
    const to = closingEnd(rest, from, end);
    const rows = rowsOf(rest.slice(from, to));
    // Rows keep the breaks they had, with their spacing.
    const join = (lines: string[]) => lines.map((l, i) => (i < lines.length - 1 ? l + (rows[i]?.sep || "\\\\") : l)).join("");
    out += rest.slice(0, m.index) + body(rows.map((r) => r.text), join);
    rest = rest.slice(Math.min(rest.length, to + end.length));
  }
}

// Where the `\end` that closes an environment whose body starts at `from` stands.
function closingEnd(s: string, from: number, end: string): number {
  let depth = 0;
  const re = /\\(begin|end)\s*\{[A-Za-z]+\*?\}/g;
  re.lastIndex = from;
  for (let m = re.exec(s); m; m = re.exec(s)) {
    if (m[1] === "begin") depth++;
    else if (depth === 0 && m[0].replace(/\s/g, "") === end) return m.index;
    else depth--;
  }
  return s.length;
}

/// A `multline` of several rows as a `gathered` `width` em wide: the first
/// row at the left edge (1 em in), the last at the right edge, the others centred.
export function emulateMultline(latex: string, width: number): string {
  return replaceEnvironment(latex, "multline", (rows, join) => {
    const kept = rows.length > 1 && rows[rows.length - 1].trim() === "" ? rows.slice(0, -1) : rows;
    if (kept.length < 2) return `\\begin{gathered}${kept.join("")}\\end{gathered}`;
    const lines = kept.map((row, i) => {
      if (i === 0) return `\\hspace{1.000em}\\mathrlap{${row}}\\hspace{${em(width - 1)}}`;
      if (i === kept.length - 1) return `\\hspace{${em(width - 1)}}\\mathllap{${row}}\\hspace{1.000em}`;
      return `\\hspace{${em(width / 2)}}\\mathclap{${row}}\\hspace{${em(width / 2)}}`;
    });
    return `\\begin{gathered}${join(lines)}\\end{gathered}`;
  });
}

/// A `flalign` as an `alignedat` of pairs, every row padded to whole pairs.
/// With `room` (the width less the glyphs' natural width, in em), the room
/// is shared out before every pair after the first, or put after the one
/// pair; without it, the natural drawing to measure.
export function emulateFlalign(latex: string, room: number | null): string {
  return replaceEnvironment(latex, "flalign", (rows, join) => {
    const cells = rows.map(cellsOf);
    if (cells.length > 1 && cells[cells.length - 1].every((c) => c.trim() === "")) cells.pop();
    const pairs = Math.max(1, Math.ceil(Math.max(...cells.map((r) => r.length)) / 2));
    const lines = cells.map((row) => {
      const padded = [...row, ...Array<string>(2 * pairs - row.length).fill("")];
      if (room !== null) {
        if (pairs > 1) for (let j = 2; j < padded.length; j += 2) padded[j] = `\\hspace{${em(room / (pairs - 1))}}${padded[j]}`;
        else padded[1] = `${padded[1]}\\hspace{${em(room)}}`;
      }
      return padded.join("&");
    });
    return `\\begin{alignedat}{${pairs}}${join(lines)}\\end{alignedat}`;
  });
}

/// `\stackrel[below]{above}{base}` as the renderer can draw it.
export function rewriteStackrel(latex: string): string {
  let out = "";
  let i = 0;
  for (;;) {
    const at = latex.indexOf("\\stackrel", i);
    if (at < 0) return out + latex.slice(i);
    let j = at + "\\stackrel".length;
    if (/[A-Za-z]/.test(latex[j] ?? "")) { out += latex.slice(i, j); i = j; continue; }
    while (latex[j] === " ") j++;
    if (latex[j] !== "[") { out += latex.slice(i, j); i = j; continue; }
    const below = bracketed(latex, j);
    const above = braced(latex, below.end);
    const base = above ? braced(latex, above.end) : null;
    if (!above || !base) { out += latex.slice(i, j); i = j; continue; }
    out += latex.slice(i, at) + `\\mathrel{\\underset{${rewriteStackrel(below.text)}}{\\overset{${rewriteStackrel(above.text)}}{${rewriteStackrel(base.text)}}}}`;
    i = base.end;
  }
}

function bracketed(s: string, open: number): { text: string; end: number } {
  let depth = 0;
  for (let i = open + 1; i < s.length; i++) {
    if (s[i] === "\\") { i++; continue; }
    if (s[i] === "{") depth++;
    else if (s[i] === "}") depth--;
    else if (s[i] === "]" && depth === 0) return { text: s.slice(open + 1, i), end: i + 1 };
  }
  return { text: s.slice(open + 1), end: s.length };
}

function braced(s: string, from: number): { text: string; end: number } | null {
  let i = from;
  while (s[i] === " ") i++;
  if (s[i] !== "{") return null;
  let depth = 0;
  for (let k = i; k < s.length; k++) {
    if (s[k] === "\\") { k++; continue; }
    if (s[k] === "{") depth++;
    else if (s[k] === "}" && --depth === 0) return { text: s.slice(i + 1, k), end: k + 1 };
  }
  return null;
}
