/// The outline of a document: its top-level headings with their level,
/// text, place, number and the text of their sections, and which of them a
/// folded or filtered outline shows.
import type { Node as PMNode } from "prosemirror-model";
import { countNumbers } from "./numbering";
import { textKey } from "../language/uiLanguage";

/// One heading of the outline.
export interface OutlineEntry {
  /// 0 Part … 6 Subparagraph; a heading without a level counts as a Section (2).
  level: number;
  /// The heading's text ("Untitled" when it has none), formulas as their plain source.
  text: string;
  /// The heading's position.
  pos: number;
  /// The end of its text.
  end: number;
  /// Its number as the numbering gives it, or empty.
  number: string;
  /// The lower-cased text of the text blocks up to the next heading, joined by blanks.
  body: string;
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

const cache = new WeakMap<PMNode, OutlineEntry[]>();

/// The outline entries of a document's top-level headings, in order; once
/// per document (the same document node answers the same list). An empty
/// heading's text is `UNTITLED_HEADING`, to be translated by the caller.
export function outlineEntries(doc: PMNode): readonly OutlineEntry[] {
  const known = cache.get(doc);
  if (known) return known;
  const numbers = countNumbers(doc).byPos;
  const entries: OutlineEntry[] = [];
  let body: string[] = [];
  const close = () => {
    const last = entries[entries.length - 1];
    if (last) last.body = body.join(" ").toLowerCase();
    body = [];
  };
  doc.forEach((node, pos) => {
    if (node.type.name === "heading") {
      close();
      const level = typeof node.attrs.level === "number" ? node.attrs.level : 2;
      entries.push({
        level,
        text: headingText(node) || UNTITLED_HEADING,
        pos,
        end: pos + node.nodeSize - 1,
        number: numbers.get(pos) ?? "",
        body: "",
      });
    } else if (entries.length && node.textContent) {
      body.push(node.textContent);
    }
  });
  close();
  cache.set(doc, entries);
  return entries;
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
/// holds it, and brings along its ancestors; folds are then set aside.
export function shownRows(entries: readonly OutlineEntry[], folds: ReadonlySet<string>, filter: string): OutlineRow[] {
  const wanted = filter.trim().toLowerCase();
  if (wanted) {
    const take = new Set<number>();
    entries.forEach((e, i) => {
      if (!(e.text.toLowerCase().includes(wanted) || e.body.includes(wanted))) return;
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
