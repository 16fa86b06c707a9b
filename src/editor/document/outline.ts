/// The outline of a document: its top-level headings with their level,
/// text, place, number and the text of their sections, and which of them a
/// folded or filtered outline shows.
import type { Node as PMNode } from "prosemirror-model";
import { countNumbers } from "./numbering";
import { textKey } from "../language/uiLanguage";

/// One heading of the outline.
export interface OutlineEntry {
  /// 0 Part … 6 Subparagraph; a heading without a level counts as a Section (2).
  readonly level: number;
  /// The heading's text ("Untitled" when it has none), formulas as their plain source.
  readonly text: string;
  /// The heading's position.
  readonly pos: number;
  /// The end of its text.
  readonly end: number;
  /// Its number as the numbering gives it, or empty.
  readonly number: string;
}

export const UNTITLED_HEADING = textKey("Untitled");

const UNWRAPPED = /\\(?:text|mathrm|textbf|mathbf|operatorname)\s*\{/g;

/// A formula's source as plain text: `\text`, `\mathrm`, `\textbf`,
/// `\mathbf` and `\operatorname` give their argument, other commands go,
/// and braces, "^", "_", "$" and backslashes are dropped.
export function formulaPlainText(tex: string): string {
  return tex
    .replace(UNWRAPPED, "{")
    .replace(/\\[A-Za-z]+\*?/g, " ")
    .replace(/[{}^_$\\]/g, "");
}

function headingText(node: PMNode): string {
  let text = "";
  node.forEach((child) => {
    if (child.isText) text += child.text;
    else if (child.type.name === "math_inline") text += formulaPlainText(String(child.attrs.tex ?? ""));
    else text += child.textContent;
  });
  return text.replace(/\s+/g, " ").trim();
}

const cache = new WeakMap<PMNode, readonly OutlineEntry[]>();

/// The outline entries of a document's top-level headings, in order; once
/// per document (the same document node answers the same list). An empty
/// heading's text is `UNTITLED_HEADING`, to be translated by the caller.
export function outlineEntries(doc: PMNode): readonly OutlineEntry[] {
  const known = cache.get(doc);
  if (known) return known;
  const numbers = countNumbers(doc).byPos;
  const entries: OutlineEntry[] = [];
  doc.forEach((node, pos) => {
    if (node.type.name !== "heading") return;
    const level = typeof node.attrs.level === "number" ? node.attrs.level : 2;
    entries.push({
      level,
      text: headingText(node) || UNTITLED_HEADING,
      pos,
      end: pos + node.nodeSize - 1,
      number: numbers.get(pos) ?? "",
    });
  });
  cache.set(doc, entries);
  return entries;
}

/// Whether a node can change an entry's text, level or number: a heading,
/// the start of the appendix, or a chapter (its headings count on).
export function shapesOutline(node: PMNode): boolean {
  const name = node.type.name;
  return name === "heading" || name === "appendix" || name === "child";
}

/// The outline of `doc` worked out from `before`, the outline of the
/// document a change came from, when the change touched nothing that
/// shapes an outline (`shapesOutline`): only the places move. Entries whose
/// places stay are kept as they are, and so is the list when none moves.
/// The answer is remembered as `doc`'s outline.
export function movedOutline(before: readonly OutlineEntry[], doc: PMNode, map: (pos: number) => number): readonly OutlineEntry[] {
  let moved = false;
  const entries = before.map((e) => {
    const pos = map(e.pos);
    if (pos === e.pos) return e;
    moved = true;
    return { ...e, pos, end: e.end + (pos - e.pos) };
  });
  const result = moved ? entries : before;
  cache.set(doc, result);
  return result;
}

// The lower-cased text of each top-level block, kept per block: after a
// key only the changed block is read again.
const blockTexts = new WeakMap<PMNode, string>();
const bodiesCache = new WeakMap<PMNode, ReadonlyMap<number, string>>();

/// The body of each entry, by its position: the lower-cased text of the
/// text blocks up to the next heading, joined by blanks. Worked out only
/// when asked (the filter needs it), so that typing in a paragraph leaves
/// the outline itself alone.
export function outlineBodies(doc: PMNode): ReadonlyMap<number, string> {
  const known = bodiesCache.get(doc);
  if (known) return known;
  const bodies = new Map<number, string>();
  let at: number | null = null;
  let parts: string[] = [];
  const close = () => {
    if (at !== null) bodies.set(at, parts.join(" "));
    parts = [];
  };
  doc.forEach((node, pos) => {
    if (node.type.name === "heading") {
      close();
      at = pos;
      return;
    }
    if (at === null) return;
    let text = blockTexts.get(node);
    if (text === undefined) {
      text = node.textContent.toLowerCase();
      blockTexts.set(node, text);
    }
    if (text) parts.push(text);
  });
  close();
  bodiesCache.set(doc, bodies);
  return bodies;
}

/// One row of the outline as it is shown.
export interface OutlineRow {
  entry: OutlineEntry;
  /// Deeper entries follow it, so it can fold (never while filtering).
  canFold: boolean;
  folded: boolean;
}

/// The key a fold is remembered by: the level and the text, so a fold
/// stays with its heading when text is added or removed elsewhere.
export function foldKey(entry: Pick<OutlineEntry, "level" | "text">): string {
  return `${entry.level}:${entry.text}`;
}

/// The rows shown for the entries, the folds and the filter. Without a
/// filter a folded entry hides the deeper entries after it. With one (the
/// trimmed, lower-cased text) an entry matches when its text or its body
/// (`bodies`, read only then) holds it, and brings along its ancestors;
/// folds are then set aside.
export function shownRows(
  entries: readonly OutlineEntry[],
  folds: ReadonlySet<string>,
  filter: string,
  bodies: () => ReadonlyMap<number, string>,
): OutlineRow[] {
  const wanted = filter.trim().toLowerCase();
  if (wanted) {
    const take = new Set<number>();
    const body = bodies();
    entries.forEach((e, i) => {
      if (!(e.text.toLowerCase().includes(wanted) || (body.get(e.pos) ?? "").includes(wanted))) return;
      take.add(i);
      let level = e.level;
      for (let j = i - 1; j >= 0 && level > 0; j--) {
        if (entries[j].level < level) {
          take.add(j);
          level = entries[j].level;
        }
      }
    });
    return entries.filter((_e, i) => take.has(i)).map((entry) => ({ entry, canFold: false, folded: false }));
  }
  const rows: OutlineRow[] = [];
  let hiddenBelow: number | null = null;
  entries.forEach((entry, i) => {
    if (hiddenBelow !== null && entry.level > hiddenBelow) return;
    hiddenBelow = null;
    const canFold = i + 1 < entries.length && entries[i + 1].level > entry.level;
    const folded = canFold && folds.has(foldKey(entry));
    rows.push({ entry, canFold, folded });
    if (folded) hiddenBelow = entry.level;
  });
  return rows;
}
