/// The comparison of two documents: their leaf blocks aligned by kind,
/// indent, numbering and text, and within a changed pair the words, with a
/// word that changed a little shown by its characters.
import type { Node as PMNode } from "prosemirror-model";
import type { Json } from "../document/tsrlFile";
import { walk, type WalkWay } from "./align";

/// U+FFFC around the text of an inline node that is neither text nor a formula.
export const PLACEHOLDER = "\uFFFC";

/// One comparison unit: a node with a text child, or a node other than the
/// document with no content, in document order.
export interface LeafBlock {
  kind: string;
  text: string;
  /// Its index among the document's leaf blocks.
  at: number;
  node: PMNode;
  indent: number;
  unnumbered: boolean;
}

/// A piece of a word difference.
export interface WordPart {
  kind: "same" | "removed" | "added";
  text: string;
}

/// A block that differs, as the panel lists it.
export interface BlockChange {
  change: "changed" | "added" | "removed";
  kind: string;
  words: WordPart[];
}

/// One row of the side-by-side comparison, version → document.
export interface AlignedRow {
  change: "same" | "changed" | "added" | "removed";
  kind: string;
  before: string[] | null;
  after: string[] | null;
  atBefore: number | null;
  atAfter: number | null;
  /// The version's block as JSON, for rows that are not "same" and have one.
  was: Json | null;
  parts: WordPart[] | null;
  /// Set only when a caption's numbering differs.
  numbered?: { was: boolean; now: boolean };
}

/// One change of a word difference, by its characters on either side.
export interface WordRange {
  kind: "removed" | "added" | "changed";
  beforeFrom: number;
  beforeTo: number;
  afterFrom: number;
  afterTo: number;
}

function hasTex(node: PMNode): boolean {
  return typeof node.attrs.tex === "string";
}

function isLeaf(node: PMNode): boolean {
  if (node.type.name === "doc") return false;
  if (node.childCount === 0) return true;
  let text = false;
  node.forEach((c) => {
    if (c.isText) text = true;
  });
  return text;
}

// An inline node's text inside a footnote: placeholders reduced to their texts.
function plainInline(node: PMNode): string {
  if (node.isText) return node.text ?? "";
  if (hasTex(node)) return `$${node.attrs.tex}$`;
  if (node.type.name === "ref") return String(node.attrs.target ?? "");
  if (node.type.name === "footnote") {
    let s = "";
    node.forEach((c) => (s += plainInline(c)));
    return s;
  }
  return "";
}

/// The text of one inline child of a leaf block, as the comparison reads it.
export function inlineText(node: PMNode): string {
  if (node.isText) return node.text ?? "";
  if (hasTex(node)) return `$${node.attrs.tex}$`;
  const inner = node.type.name === "ref" || node.type.name === "footnote" ? plainInline(node) : "";
  return `${PLACEHOLDER}${node.type.name}:${inner}${PLACEHOLDER}`;
}

/// The text of a leaf block: its formula for a node with a formula, else its inline content.
export function leafText(node: PMNode): string {
  if (hasTex(node)) return `$${node.attrs.tex}$`;
  let s = "";
  node.forEach((c) => (s += inlineText(c)));
  return s;
}

/// Calls `each` with every leaf block of `doc` and its position, in order.
export function eachLeaf(doc: PMNode, each: (node: PMNode, pos: number, indent: number, unnumbered: boolean) => void): void {
  const visit = (node: PMNode, pos: number, indent: number, unnumbered: boolean) => {
    const own = typeof node.attrs.indent === "number" && node.attrs.indent !== 0 ? node.attrs.indent : indent;
    const off = unnumbered || node.attrs.numbered === false;
    if (isLeaf(node)) {
      each(node, pos, own, off);
      return;
    }
    node.forEach((child, offset) => visit(child, pos + 1 + offset, own, off));
  };
  doc.forEach((child, offset) => visit(child, offset, 0, false));
}

/// The leaf blocks of a document.
export function leafBlocks(doc: PMNode): LeafBlock[] {
  const out: LeafBlock[] = [];
  eachLeaf(doc, (node, _pos, indent, unnumbered) => {
    out.push({ kind: node.type.name, text: leafText(node), at: out.length, node, indent, unnumbered: node.type.name === "caption" && unnumbered });
  });
  return out;
}

/// The positions of a document's leaf blocks, in the order of `leafBlocks`.
export function leafPositions(doc: PMNode): number[] {
  const out: number[] = [];
  eachLeaf(doc, (_n, pos) => out.push(pos));
  return out;
}

const TOKEN = /\$[^$]*\$|\uFFFC[^\uFFFC]*\uFFFC|\s+|[^\s$\uFFFC]+|[$\uFFFC]/g;

/// A text cut into words: a formula or a placeholder is one, a run of white
/// space is one, any other run up to white space, "$" or U+FFFC is one.
export function tokens(text: string): string[] {
  return text.match(TOKEN) ?? [];
}

const atomic = (token: string) => token.startsWith("$") || token.startsWith(PLACEHOLDER);

// A changed word told by its characters: the common head and tail (not
// overlapping) must cover the shorter word, or be at least 3 characters
// and 0.6 of the longer.
function refine(old: string, now: string): WordPart[] | null {
  if (atomic(old) || atomic(now)) return null;
  const shorter = Math.min(old.length, now.length);
  let head = 0;
  while (head < shorter && old[head] === now[head]) head++;
  let tail = 0;
  while (tail < shorter - head && old[old.length - 1 - tail] === now[now.length - 1 - tail]) tail++;
  const common = head + tail;
  if (common !== shorter && !(common >= 3 && common >= 0.6 * Math.max(old.length, now.length))) return null;
  return [
    { kind: "same", text: old.slice(0, head) },
    { kind: "removed", text: old.slice(head, old.length - tail) },
    { kind: "added", text: now.slice(head, now.length - tail) },
    { kind: "same", text: old.slice(old.length - tail) },
  ];
}

function refinedRun(removed: string[], added: string[]): WordPart[] {
  const plain = (): WordPart[] => [
    ...removed.map((text) => ({ kind: "removed" as const, text })),
    ...added.map((text) => ({ kind: "added" as const, text })),
  ];
  if (removed.length === 0 || added.length === 0) return plain();
  if (removed.length !== 1 && added.length !== 1) return plain();
  const singleOld = removed.length === 1;
  const one = singleOld ? removed[0] : added[0];
  const others = singleOld ? added : removed;
  for (const index of others.length > 1 ? [0, others.length - 1] : [0]) {
    const parts = singleOld ? refine(one, others[index]) : refine(others[index], one);
    if (!parts) continue;
    const rest = others.filter((_t, i) => i !== index).map((text) => ({ kind: singleOld ? ("added" as const) : ("removed" as const), text }));
    return index === 0 ? [...parts, ...rest] : [...rest, ...parts];
  }
  return plain();
}

function merged(parts: WordPart[]): WordPart[] {
  const out: WordPart[] = [];
  for (const p of parts) {
    if (!p.text) continue;
    const last = out[out.length - 1];
    if (last && last.kind === p.kind) last.text += p.text;
    else out.push({ ...p });
  }
  return out;
}

/// The word difference of two token lists; on a tie the removed word comes
/// first; adjacent parts of one kind are joined and empty ones dropped.
export function wordDiff(before: readonly string[], after: readonly string[], way?: WalkWay): WordPart[] {
  const out: WordPart[] = [];
  let i = 0;
  let j = 0;
  let removed: string[] = [];
  let added: string[] = [];
  const flush = () => {
    out.push(...refinedRun(removed, added));
    removed = [];
    added = [];
  };
  for (const step of walk(before, after, way)) {
    if (step === "same") {
      flush();
      out.push({ kind: "same", text: before[i] });
      i++;
      j++;
    } else if (step === "old") removed.push(before[i++]);
    else added.push(after[j++]);
  }
  flush();
  return merged(out);
}

/// The changes of a word difference by characters, counted on both sides.
export function wordRanges(parts: readonly WordPart[]): WordRange[] {
  const out: WordRange[] = [];
  let b = 0;
  let a = 0;
  let open: WordRange | null = null;
  for (const p of parts) {
    if (p.kind === "same") {
      open = null;
      b += p.text.length;
      a += p.text.length;
      continue;
    }
    if (!open) {
      open = { kind: p.kind, beforeFrom: b, beforeTo: b, afterFrom: a, afterTo: a };
      out.push(open);
    } else if (open.kind !== p.kind) open.kind = "changed";
    if (p.kind === "removed") b += p.text.length;
    else a += p.text.length;
    open.beforeTo = b;
    open.afterTo = a;
  }
  return out;
}

function keyOf(block: LeafBlock): string {
  return `${block.kind} ${block.indent}${block.unnumbered ? " unnumbered" : ""} ${block.text}`;
}

/// The aligned rows of `before` (a version) against `after` (the document).
export function alignBlocks(before: readonly LeafBlock[], after: readonly LeafBlock[], way?: WalkWay): AlignedRow[] {
  const rows: AlignedRow[] = [];
  let i = 0;
  let j = 0;
  let removed: LeafBlock[] = [];
  let added: LeafBlock[] = [];
  const flush = () => {
    const pairs = Math.min(removed.length, added.length);
    for (let k = 0; k < pairs; k++) rows.push(changedRow(removed[k], added[k]));
    for (const r of removed.slice(pairs)) {
      rows.push({ change: "removed", kind: r.kind, before: tokens(r.text), after: null, atBefore: r.at, atAfter: null, was: r.node.toJSON() as Json, parts: null });
    }
    for (const d of added.slice(pairs)) {
      rows.push({ change: "added", kind: d.kind, before: null, after: tokens(d.text), atBefore: null, atAfter: d.at, was: null, parts: null });
    }
    removed = [];
    added = [];
  };
  for (const step of walk(before.map(keyOf), after.map(keyOf), way)) {
    if (step === "same") {
      flush();
      const b = before[i++];
      const a = after[j++];
      const words = tokens(a.text);
      rows.push({ change: "same", kind: a.kind, before: words, after: words, atBefore: b.at, atAfter: a.at, was: null, parts: null });
    } else if (step === "old") removed.push(before[i++]);
    else added.push(after[j++]);
  }
  flush();
  return rows;
}

function changedRow(b: LeafBlock, a: LeafBlock): AlignedRow {
  const before = tokens(b.text);
  const after = tokens(a.text);
  const row: AlignedRow = {
    change: "changed",
    kind: a.kind,
    before,
    after,
    atBefore: b.at,
    atAfter: a.at,
    was: b.node.toJSON() as Json,
    parts: wordDiff(before, after),
  };
  if (b.kind === "caption" && a.kind === "caption" && b.unnumbered !== a.unnumbered) row.numbered = { was: !b.unnumbered, now: !a.unnumbered };
  return row;
}

/// The rows of a version's document against the current one.
export function alignDocuments(version: PMNode, current: PMNode): AlignedRow[] {
  return alignBlocks(leafBlocks(version), leafBlocks(current));
}

/// The rows that are not "same", as changes.
export function changesOf(rows: readonly AlignedRow[]): BlockChange[] {
  const out: BlockChange[] = [];
  for (const r of rows) {
    if (r.change === "same") continue;
    if (r.change === "changed") out.push({ change: "changed", kind: r.kind, words: r.parts ?? [] });
    else if (r.change === "removed") out.push({ change: "removed", kind: r.kind, words: merged((r.before ?? []).map((text) => ({ kind: "removed", text }))) });
    else out.push({ change: "added", kind: r.kind, words: merged((r.after ?? []).map((text) => ({ kind: "added", text }))) });
  }
  return out;
}

/// The words of a part that are not white space.
function wordsIn(text: string): number {
  return tokens(text).filter((t) => t.trim() !== "").length;
}

/// The figures of a summary: words added and removed, blocks changed.
export function summaryCounts(changes: readonly BlockChange[]): { added: number; removed: number; blocks: number } {
  let added = 0;
  let removed = 0;
  for (const c of changes) {
    for (const w of c.words) {
      if (w.kind === "added") added += wordsIn(w.text);
      else if (w.kind === "removed") removed += wordsIn(w.text);
    }
  }
  return { added, removed, blocks: changes.length };
}
