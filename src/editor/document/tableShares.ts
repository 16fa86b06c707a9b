/// How a table's columns share the line. Pure: the node view hands in the
/// widths and estimates it read, and draws the fractions this answers.
import type { Node as PMNode } from "prosemirror-model";

/// The least width of a column in pixels, also the least cell width the
/// table view and the column drag keep to.
export const leastColumnWidth = 48;
/// Pixels per estimated character.
const pxPerChar = 7.5;
/// Characters of padding counted per cell.
const padChars = 3;

/// The column widths the first row of `table` gives (one per column, a
/// spanned cell repeating its widths where it stores fewer than it spans),
/// 0 where a width is unknown.
export function firstRowWidths(table: PMNode): number[] {
  const out: number[] = [];
  const row = table.firstChild;
  if (!row) return out;
  row.forEach((cell) => {
    const span = Math.max(1, Number(cell.attrs.colspan) || 1);
    const stored: unknown = cell.attrs.colwidth;
    const widths = Array.isArray(stored) ? stored.map((w) => (typeof w === "number" && w > 0 ? w : 0)) : [];
    for (let k = 0; k < span; k++) out.push(widths.length ? widths[Math.min(k, widths.length - 1)] : 0);
  });
  return out;
}

/// Whether every column of the first row has its width: the table is then
/// drawn by shares.
export function hasAllWidths(table: PMNode): boolean {
  const widths = firstRowWidths(table);
  return widths.length > 0 && widths.every((w) => w > 0);
}

/// The estimated characters of a formula's TeX: without commands, braces,
/// scripts and spaces, at least one.
export function texChars(tex: string): number {
  const bare = tex.replace(/\\[a-zA-Z]+|\\./g, "").replace(/[{}^_\s]/g, "");
  return Math.max(1, [...bare].length);
}

/// A cell's estimate: its characters in all, and its longest word's.
export function cellEstimate(cell: PMNode): { chars: number; longestWord: number } {
  let chars = 0;
  let longestWord = 0;
  let word = 0;
  const endWord = () => {
    longestWord = Math.max(longestWord, word);
    word = 0;
  };
  cell.descendants((n) => {
    if (n.isText) {
      for (const ch of n.text ?? "") {
        if (/\s/.test(ch)) endWord();
        else {
          chars++;
          word++;
        }
      }
      return false;
    }
    if (n.isLeaf) {
      const c = n.type.name === "math_inline" || n.type.name === "math_display" ? texChars(String(n.attrs.tex ?? "")) : 1;
      chars += c;
      word += c;
      return false;
    }
    if (n.isBlock) endWord();
    return true;
  });
  endWord();
  return { chars, longestWord };
}

/// Per column, from its single-column cells: the natural width (the widest
/// text, (characters + 3) × 7.5) and the least width (the longest word,
/// (letters + 3) × 7.5, at least 48), in pixels.
export function columnEstimates(table: PMNode): { natural: number[]; least: number[] } {
  const natural: number[] = [];
  const least: number[] = [];
  // Which columns the rows above have taken by their row spans.
  const taken: number[][] = [];
  table.forEach((row, _o, r) => {
    let col = 0;
    row.forEach((cell) => {
      while (taken[r]?.includes(col)) col++;
      const span = Math.max(1, Number(cell.attrs.colspan) || 1);
      const rows = Math.max(1, Number(cell.attrs.rowspan) || 1);
      for (let k = 1; k < rows; k++) for (let c = col; c < col + span; c++) (taken[r + k] ??= []).push(c);
      for (let c = col; c < col + span; c++) {
        natural[c] ??= 0;
        least[c] ??= leastColumnWidth;
      }
      if (span === 1) {
        const e = cellEstimate(cell);
        natural[col] = Math.max(natural[col], (e.chars + padChars) * pxPerChar);
        least[col] = Math.max(least[col], (e.longestWord + padChars) * pxPerChar);
      }
      col += span;
    });
  });
  return { natural, least };
}

/// What the share rule is given: the first row's widths (0 unknown), each
/// column's natural and least width in pixels, and the available width.
export interface ShareInput {
  widths: readonly number[];
  natural: readonly number[];
  least: readonly number[];
  available: number;
}

/// The shares of the columns as fractions of the available width, or null
/// when nothing is to be done and the browser lays the table out (some width
/// unknown and the natural width within the line, or no columns, or no room).
export function columnShares({ widths, natural, least, available }: ShareInput): number[] | null {
  const count = widths.length;
  if (count === 0 || !(available > 0)) return null;
  let cols: number[];
  if (widths.every((w) => w > 0)) {
    const sum = widths.reduce((a, b) => a + b, 0);
    const scale = Math.min(available, sum) / sum;
    cols = widths.map((w) => w * scale);
  } else {
    const naturalSum = natural.slice(0, count).reduce((a, b) => a + b, 0);
    if (naturalSum <= available) return null;
    cols = widths.map(() => available / count);
  }
  const leastOf = (i: number) => Math.max(leastColumnWidth, least[i] ?? leastColumnWidth);
  const raised = new Set<number>();
  for (let i = 0; i < count; i++) {
    if (raised.has(i) || cols[i] >= leastOf(i)) continue;
    const need = leastOf(i) - cols[i];
    cols[i] = leastOf(i);
    raised.add(i);
    const spare = cols.map((w, j) => (j === i ? 0 : Math.max(0, w - leastOf(j))));
    const spareSum = spare.reduce((a, b) => a + b, 0);
    if (spareSum <= 0) continue;
    const give = Math.min(need, spareSum);
    for (let j = 0; j < count; j++) if (j !== i) cols[j] -= (give * spare[j]) / spareSum;
  }
  return cols.map((w) => w / available);
}
