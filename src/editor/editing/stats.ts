import type { Node as PMNode } from "prosemirror-model";
import type { EditorState } from "prosemirror-state";

/// Counts shown for the document or the selection.
export interface Stats {
  words: number;
  characters: number;
  charactersWithSpaces: number;
  ofSelection: boolean;
}

/// The counts of one top-level node: its words, its characters without and
/// with spaces, and whether it holds text (so it is spaced from the next).
export interface NodeCount {
  words: number;
  characters: number;
  charactersWithSpaces: number;
  holdsText: boolean;
}

/// Blocks whose text is source, not prose: they count nothing.
const uncounted: ReadonlySet<string> = new Set(["macros", "bibliography"]);

// A formula counts as one character and joins the word it touches, as a
// reader would see it: one object-replacement character stands for it.
const formulaStandIn = "\uFFFC";

const isFormula = (leaf: PMNode) => leaf.type.name === "math_inline" || leaf.type.name === "math_display";

// Inline leaves other than formulas (a line break, a space) part words.
function leafText(leaf: PMNode): string {
  return isFormula(leaf) ? formulaStandIn : " ";
}

function countText(text: string): { words: number; characters: number; charactersWithSpaces: number } {
  const words = text.split(/\s+/u).filter((w) => w !== "").length;
  const characters = text.replace(/\s/gu, "").length;
  return { words, characters, charactersWithSpaces: text.length };
}

function blockText(block: PMNode, from = 0, to = block.content.size): string {
  if (block.isLeaf) return isFormula(block) ? formulaStandIn : "";
  return block.textBetween(from, to, " ", leafText);
}

/// Counts one top-level node afresh; macro blocks and the bibliography count nothing.
/// @internal
export function measureNode(block: PMNode): NodeCount {
  if (uncounted.has(block.type.name)) return { words: 0, characters: 0, charactersWithSpaces: 0, holdsText: false };
  const c = countText(blockText(block));
  return { ...c, holdsText: c.charactersWithSpaces > 0 };
}

/// The document's and the selection's counts.
export interface Counter {
  /// The whole document's counts, summed over its top-level nodes, with one
  /// space between consecutive nodes that hold text.
  documentCounts(doc: PMNode): Stats;
  /// The selection's counts; the document's when the selection is empty.
  selectionCounts(state: EditorState): Stats;
}

/// A counter that measures each top-level node with `measure` once per node
/// object: an unchanged node is the same object in the next document, so an
/// edit in one block measures only that block again.
export function makeCounter(measure: (block: PMNode) => NodeCount = measureNode): Counter {
  const perNode = new WeakMap<PMNode, NodeCount>();
  const perDoc = new WeakMap<PMNode, Stats>();
  const countOf = (block: PMNode) => {
    let c = perNode.get(block);
    if (!c) {
      c = measure(block);
      perNode.set(block, c);
    }
    return c;
  };
  const documentCounts = (doc: PMNode): Stats => {
    const known = perDoc.get(doc);
    if (known) return known;
    let words = 0;
    let characters = 0;
    let withSpaces = 0;
    let holding = 0;
    doc.forEach((block) => {
      const c = countOf(block);
      words += c.words;
      characters += c.characters;
      withSpaces += c.charactersWithSpaces;
      if (c.holdsText) holding++;
    });
    const stats: Stats = { words, characters, charactersWithSpaces: withSpaces + Math.max(0, holding - 1), ofSelection: false };
    perDoc.set(doc, stats);
    return stats;
  };
  return {
    documentCounts,
    selectionCounts(state) {
      const { selection } = state;
      if (selection.empty) return documentCounts(state.doc);
      return rangesStats(state.doc, selection.ranges.map((r) => ({ from: r.$from.pos, to: r.$to.pos })));
    },
  };
}

function rangesStats(doc: PMNode, ranges: readonly { from: number; to: number }[]): Stats {
  const parts: string[] = [];
  for (const { from, to } of ranges) {
    doc.forEach((block, start) => {
      const end = start + block.nodeSize;
      if (end <= from || start >= to || uncounted.has(block.type.name)) return;
      if (block.isLeaf) parts.push(blockText(block));
      else {
        const a = Math.max(0, from - start - 1);
        const b = Math.min(block.content.size, to - start - 1);
        if (a < b) parts.push(blockText(block, a, b));
      }
    });
  }
  return { ...countText(parts.filter((p) => p !== "").join(" ")), ofSelection: true };
}

const pageCounter = makeCounter();

/// The whole document's counts, from the page's shared cache.
export const documentCounts = pageCounter.documentCounts;

/// The selection's counts (the document's when it is empty), from the page's shared cache.
export const selectionCounts = pageCounter.selectionCounts;

/// The document's counts (the status snapshot's name for `documentCounts`).
export const documentStats = documentCounts;

/// Counts of the text between two positions, leaving out macros and the
/// bibliography. An empty range counts the whole document instead.
export function rangeStats(doc: PMNode, from: number, to: number): Stats {
  if (from >= to) return documentCounts(doc);
  return rangesStats(doc, [{ from, to }]);
}

/// The `pos` of the last entry of a list sorted by `pos` whose `pos` is not
/// after `pos`, or null when every entry is after it (or the list is empty).
export function lastAtOrBefore(list: readonly { pos: number }[], pos: number): number | null {
  let lo = 0;
  let hi = list.length;
  while (lo < hi) {
    const mid = (lo + hi) >> 1;
    if (list[mid].pos <= pos) lo = mid + 1;
    else hi = mid;
  }
  return lo === 0 ? null : list[lo - 1].pos;
}
