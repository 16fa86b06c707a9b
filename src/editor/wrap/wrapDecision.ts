/// Whether text can run beside a figure or a table float set to one side
/// (`wrap` "l" or "r"), decided from the document alone: sizes in
/// characters and millimetres, never in drawn pixels, so that the page and
/// the LaTeX export agree. Pure; the per-block sums are kept per node, so a
/// keystroke costs the changed block and the floats.
import type { Node as PMNode } from "prosemirror-model";
import { TableMap } from "prosemirror-tables";
import { documentLanguage, effectiveMargins, paperOf } from "../document/derived";
import { isArabicLetter, isHebrewLetter } from "../document/direction";
import { keptBlockEnds } from "../document/changeTouches";
import { drawnAspect, normaliseFigureEdit } from "../document/figureEdit";
import { readSettings, type DocSettings } from "../document/settings";
import { textKey } from "../language/uiLanguage";
import { pictureAspect } from "./pictureAspect";

export type WrapReason = "inside" | "indented" | "wide" | "long" | "paragraph" | "plain" | "direction" | "word";

/// The page's measures the decision rests on.
export interface WrapMeasures {
  /// Characters in a full line of a column.
  perLine: number;
  /// The widest share, in percent of the column, a float beside text may take.
  widest: number;
  columnMm: number;
  lineMm: number;
  textHeightMm: number;
}

/// One float set to a side, and what was decided for it.
export interface WrapDecision {
  pos: number;
  node: PMNode;
  side: "l" | "r";
  /// Why no text runs beside it; null when text does.
  reason: WrapReason | null;
  /// Its share of the column, in percent.
  share: number;
  /// The widest share allowed.
  widest: number;
  /// For a table float: the share its columns need, in percent.
  need: number | null;
  /// Lines of text it covers.
  lines: number;
  /// Characters in a line beside it.
  beside: number;
  /// Positions of the paragraphs that run beside it (empty unless it wraps).
  paragraphs: number[];
  /// The too long word, for "word".
  word: string | null;
}

const floatTypes = new Set(["figure", "table_float"]);
const maxRows = 20;

export const isWrapped = (node: PMNode) => floatTypes.has(node.type.name) && (node.attrs.wrap === "l" || node.attrs.wrap === "r");

/// The measures of a document's settings.
export function wrapMeasures(s: DocSettings): WrapMeasures {
  const columns = Math.max(1, Number(s.columns) || 1);
  const perLine = 80 / columns;
  const widest = Math.floor(Math.min(75, 100 - (100 * 15) / perLine));
  const paper = paperOf(s);
  const [w, h] = s.landscape ? [paper.height, paper.width] : [paper.width, paper.height];
  const m = effectiveMargins(s);
  return {
    perLine,
    widest,
    columnMm: (w - m.left - m.right - 3.5 * (columns - 1)) / columns,
    lineMm: (s.fontSize * 1.2 * 25.4) / 72,
    textHeightMm: h - m.top - m.bottom,
  };
}

/// Characters in a line beside a float of share `share`.
export function charsBeside(m: WrapMeasures, share: number): number {
  return Math.floor((m.perLine * (100 - share)) / 100);
}

// ---- Text of blocks -------------------------------------------------------

interface BlockText {
  chars: number;
  longest: string;
}

/// A formula's estimated characters: its TeX without commands, braces,
/// scripts and spaces, at least one.
export function formulaChars(tex: string): number {
  const bare = tex.replace(/\\[a-zA-Z]+|\\./g, "").replace(/[{}^_\s]/g, "");
  return Math.max(1, [...bare].length);
}

const textCache = new WeakMap<PMNode, BlockText>();

/// A block's characters (text, formulas by their TeX, other inline leaves
/// one blank) and its longest run without white space.
export function blockText(node: PMNode): BlockText {
  const hit = textCache.get(node);
  if (hit) return hit;
  let chars = 0;
  let longest = "";
  let word = "";
  const end = () => {
    if ([...word].length > [...longest].length) longest = word;
    word = "";
  };
  node.descendants((n) => {
    if (n.isText) {
      for (const ch of n.text ?? "") {
        chars++;
        if (/\s/.test(ch)) end();
        else word += ch;
      }
      return false;
    }
    if (n.isLeaf) {
      if (n.type.name === "math_inline") {
        const c = formulaChars(String(n.attrs.tex ?? ""));
        chars += c;
        word += "x".repeat(c);
      } else {
        chars++;
        end();
      }
      return false;
    }
    if (n.isBlock) end();
    return true;
  });
  end();
  const out = { chars, longest };
  textCache.set(node, out);
  return out;
}

const length = (s: string) => [...s].length;

// ---- Figures ---------------------------------------------------------------

/// A figure's height ÷ width: its stretch when it has no edit, the edit's
/// drawn shape, else the picture's own header; null when unknown.
export function figureAspect(node: PMNode): number | null {
  const edit = normaliseFigureEdit(node.attrs.edit);
  if (edit) return 1 / drawnAspect(edit);
  const ratio = node.attrs.ratio;
  if (typeof ratio === "number" && ratio > 0) return ratio;
  return pictureAspect(String(node.attrs.src ?? ""));
}

// ---- Table floats ------------------------------------------------------------

interface TableColumns {
  least: number[];
  most: number[];
  /// Per row, its cells: characters and the columns they span.
  rows: { chars: number; from: number; to: number }[][];
}

const columnCache = new WeakMap<PMNode, TableColumns>();

/// A table's columns in characters: the least (longest word + 3, at least
/// 6.4) and the most (longest cell text + 3), from its single-column cells.
export function tableColumns(table: PMNode): TableColumns {
  const hit = columnCache.get(table);
  if (hit) return hit;
  const map = TableMap.get(table);
  const least = new Array<number>(map.width).fill(6.4);
  const most = new Array<number>(map.width).fill(3);
  const rows: TableColumns["rows"] = [];
  const seen = new Set<number>();
  for (let r = 0; r < map.height; r++) {
    const row: TableColumns["rows"][number] = [];
    for (let c = 0; c < map.width; c++) {
      const at = map.map[r * map.width + c];
      if (seen.has(at)) continue;
      seen.add(at);
      const cell = table.nodeAt(at);
      if (!cell) continue;
      const rect = map.findCell(at);
      const text = blockText(cell);
      row.push({ chars: text.chars, from: rect.left, to: rect.right });
      if (rect.right - rect.left === 1) {
        least[c] = Math.max(least[c], length(text.longest) + 3);
        most[c] = Math.max(most[c], text.chars + 3);
      }
    }
    rows.push(row);
  }
  for (let c = 0; c < map.width; c++) most[c] = Math.max(most[c], least[c]);
  const out = { least, most, rows };
  columnCache.set(table, out);
  return out;
}

/// Column widths in characters at `available` characters.
export function columnWidths(cols: Pick<TableColumns, "least" | "most">, available: number): number[] {
  const sumMost = cols.most.reduce((a, b) => a + b, 0);
  if (sumMost <= available) return cols.most.map((w) => (sumMost > 0 ? (w * available) / sumMost : w));
  const sumLeast = cols.least.reduce((a, b) => a + b, 0);
  const give = cols.most.reduce((a, w, i) => a + (w - cols.least[i]), 0);
  const spare = Math.max(0, available - sumLeast);
  return cols.least.map((w, i) => w + (give > 0 ? (spare * (cols.most[i] - w)) / give : 0));
}

/// A table float's estimated height in lines at share `share`.
export function tableFloatLines(float: PMNode, m: WrapMeasures, share: number): number {
  const table = float.lastChild;
  if (!table || table.type.name !== "table") return 0;
  const cols = tableColumns(table);
  const widths = columnWidths(cols, (share / 100) * m.perLine);
  let lines = 0;
  for (const row of cols.rows) {
    let most = 1;
    for (const cell of row) {
      let width = 0;
      for (let c = cell.from; c < cell.to; c++) width += widths[c] ?? 0;
      const need = cell.chars <= width - 3 ? 1 : Math.ceil(cell.chars / Math.max(1, width - 6));
      most = Math.max(most, need);
    }
    lines += 1.22 * most + 0.7;
  }
  return lines + (captioned(float) ? 2 : 0);
}

function captioned(node: PMNode): boolean {
  const caption = node.firstChild?.type.name === "caption" ? node.firstChild.textContent.trim() : "";
  return caption !== "" || (node.attrs.captioned !== false && node.attrs.numbered !== false);
}

// ---- The decision --------------------------------------------------------

/// Share, need and lines covered of a wrapped float.
function floatSize(node: PMNode, m: WrapMeasures): { share: number; need: number | null; lines: number } {
  if (node.type.name === "table_float") {
    const table = node.lastChild;
    const least = table && table.type.name === "table" ? tableColumns(table).least.reduce((a, b) => a + b, 0) : 0;
    const need = (100 * least) / m.perLine;
    const wrapWidth = Number(node.attrs.wrapWidth) > 0 ? Number(node.attrs.wrapWidth) : 40;
    const share = Math.min(100, Math.max(wrapWidth, need));
    return { share, need, lines: tableFloatLines(node, m, share) };
  }
  const width = Math.max(1, Math.min(100, Number(node.attrs.width) || 60));
  const aspect = figureAspect(node);
  // A picture of unknown shape is taken as square.
  const shapeOf = aspect ?? 1;
  const tallest = (100 * 0.85 * m.textHeightMm) / (shapeOf * m.columnMm);
  const share = aspect === null ? width : Math.min(width, tallest);
  return { share, need: null, lines: ((share / 100) * m.columnMm * shapeOf) / m.lineMm + 2 };
}

const indented = (node: PMNode | null | undefined) => !!node && Number(node.attrs.indent) > 0;

const isPlain = (p: PMNode) => p.attrs.layout === "Standard" && (p.attrs.align === "default" || p.attrs.align === "justify");

/// The language a paragraph starts in, or null when it agrees with none.
export function paragraphLanguage(p: PMNode, docLanguage: "en" | "he" | "ar"): "en" | "he" | "ar" | null {
  const first = firstLetter(p.textContent);
  const dir = p.attrs.dir;
  const script = first === null ? null : isHebrewLetter(first) ? "he" : isArabicLetter(first) ? "ar" : /\p{L}/u.test(String.fromCodePoint(first)) ? "en" : null;
  if (dir === "ltr") return script === "he" || script === "ar" ? null : "en";
  if (dir === "rtl") return script === "ar" ? "ar" : script === "en" ? null : "he";
  return script ?? docLanguage;
}

function firstLetter(text: string): number | null {
  for (const ch of text) if (/\p{L}/u.test(ch)) return ch.codePointAt(0)!;
  return null;
}

/// The word as a message shows it: cut to 30 characters and "…" when longer than 32.
export function shownWord(word: string): string {
  const chars = [...word];
  return chars.length > 32 ? chars.slice(0, 30).join("") + "…" : word;
}

/// Decides for one top-level wrapped float at `index` among the document's children.
function decideTop(doc: PMNode, index: number, pos: number, m: WrapMeasures, language: "en" | "he" | "ar"): WrapDecision {
  const node = doc.child(index);
  const { share, need, lines } = floatSize(node, m);
  const beside = charsBeside(m, share);
  const base: WrapDecision = {
    pos, node, side: node.attrs.wrap, reason: null, share, widest: m.widest, need, lines, beside, paragraphs: [], word: null,
  };
  const no = (reason: WrapReason, word: string | null = null): WrapDecision => ({ ...base, reason, word });
  const next = index + 1 < doc.childCount ? doc.child(index + 1) : null;
  if (indented(node) || indented(next)) return no("indented");
  if (share > m.widest) return no("wide");
  if (node.type.name === "table_float") {
    const table = node.lastChild;
    const rows = table && table.type.name === "table" ? table.childCount : 0;
    if (rows > maxRows || lines > (0.85 * m.textHeightMm) / m.lineMm) return no("long");
  }
  if (!next || next.type.name !== "paragraph") return no("paragraph");
  if (!isPlain(next)) return no("plain");
  if (paragraphLanguage(next, language) !== language) return no("direction");
  // The paragraphs beside it, while they are paragraphs, until their lines cover it.
  const paragraphs: number[] = [];
  let at = pos + node.nodeSize;
  let count = 0;
  for (let i = index + 1; i < doc.childCount && count < lines; i++) {
    const p = doc.child(i);
    if (p.type.name !== "paragraph") break;
    const text = blockText(p);
    if (i > index + 1) {
      if (indented(p)) return no("indented");
      if (paragraphLanguage(p, language) !== language) return no("direction");
    }
    if (length(text.longest) > beside) return no("word", shownWord(text.longest));
    paragraphs.push(at);
    count += Math.max(1, Math.ceil(text.chars / Math.max(1, beside)));
    at += p.nodeSize;
  }
  return { ...base, paragraphs };
}

// Wrapped floats held inside other blocks, per block (most blocks hold none).
const insideCache = new WeakMap<PMNode, { offset: number; node: PMNode }[]>();

function wrappedInside(block: PMNode): { offset: number; node: PMNode }[] {
  const hit = insideCache.get(block);
  if (hit) return hit;
  const out: { offset: number; node: PMNode }[] = [];
  if (!block.isTextblock && !block.isAtom) {
    block.descendants((n, p) => {
      if (n.isTextblock) return false;
      if (isWrapped(n)) out.push({ offset: p + 1, node: n });
      return true;
    });
  }
  insideCache.set(block, out);
  return out;
}

/// Whether `after`, an edit of `before`, holds a float set to a side in a
/// top-level block that `before` did not have: a document with none gains
/// one only there.
export function gainsWrapped(before: PMNode, after: PMNode): boolean {
  const { head, tail } = keptBlockEnds(before, after);
  for (let i = head; i < after.childCount - tail; i++) {
    const block = after.child(i);
    if (isWrapped(block) || wrappedInside(block).length > 0) return true;
  }
  return false;
}

/// The decision for every figure and table float set to a side, in document order.
export function wrapDecisions(doc: PMNode): WrapDecision[] {
  const settings = readSettings(doc.attrs);
  const m = wrapMeasures(settings);
  let language: "en" | "he" | "ar" | null = null;
  const out: WrapDecision[] = [];
  let pos = 0;
  for (let i = 0; i < doc.childCount; i++) {
    const block = doc.child(i);
    if (isWrapped(block)) {
      language ??= documentLanguage(doc, settings);
      out.push(decideTop(doc, i, pos, m, language));
    } else {
      for (const { offset, node } of wrappedInside(block)) {
        const { share, need, lines } = floatSize(node, m);
        out.push({
          pos: pos + offset, node, side: node.attrs.wrap, reason: "inside", share, widest: m.widest, need, lines,
          beside: charsBeside(m, share), paragraphs: [], word: null,
        });
      }
    }
    pos += block.nodeSize;
  }
  return out;
}

/// The message texts per reason, for figures and for table floats.
const messages: Readonly<Record<WrapReason, readonly [string, string]>> = {
  wide: [textKey("Too wide for text beside it: at most {share}% of the column."), textKey("Too wide for text beside it: at most {share}% of the column.|table")],
  long: [textKey("Too long for text beside it: at most 20 rows."), textKey("Too long for text beside it: at most 20 rows.|table")],
  plain: [
    textKey("Text runs beside it only when an ordinary paragraph follows it — not a centered, aligned or quoted one, or a theorem."),
    textKey("Text runs beside it only when an ordinary paragraph follows it — not a centered, aligned or quoted one, or a theorem.|table"),
  ],
  direction: [
    textKey("Text runs beside it only when every paragraph beside it starts in the paper's own language."),
    textKey("Text runs beside it only when every paragraph beside it starts in the paper's own language.|table"),
  ],
  word: [textKey("Too long a word or address for the line beside it: {run}"), textKey("Too long a word or address for the line beside it: {run}|table")],
  indented: [
    textKey("Text runs beside it only where neither it nor the text beside it is indented."),
    textKey("Text runs beside it only where neither it nor the text beside it is indented.|table"),
  ],
  inside: [
    textKey("Text runs beside it only in the body of the text, not in a list, a quote or a box."),
    textKey("Text runs beside it only in the body of the text, not in a list, a quote or a box.|table"),
  ],
  paragraph: [textKey("Text runs beside it only when a paragraph follows it."), textKey("Text runs beside it only when a paragraph follows it.|table")],
};
const tableNeeds = textKey("Its columns need about {need}% of the column; text runs beside a table of at most {share}%.|table");

/// The message key and its values for a decision that keeps text away;
/// table floats use the keys with "|table".
export function wrapMessage(d: Pick<WrapDecision, "reason" | "node" | "need" | "widest" | "word">): { key: string; values?: Record<string, string> } | null {
  if (d.reason === null) return null;
  const table = d.node.type.name === "table_float";
  const key = messages[d.reason][table ? 1 : 0];
  if (d.reason === "wide") {
    const wrapWidth = Number(d.node.attrs.wrapWidth) > 0 ? Number(d.node.attrs.wrapWidth) : 40;
    if (table && d.need !== null && d.need > wrapWidth + 1) {
      return { key: tableNeeds, values: { need: String(Math.round(d.need)), share: String(d.widest) } };
    }
    return { key, values: { share: String(d.widest) } };
  }
  if (d.reason === "word") return { key, values: { run: d.word ?? "" } };
  return { key };
}
