import type { Node as PMNode } from "prosemirror-model";

/// Counts shown for the document or the selection.
export interface Stats {
  words: number;
  characters: number;
  charactersWithSpaces: number;
  ofSelection: boolean;
}

interface Count {
  words: number;
  characters: number;
  charactersWithSpaces: number;
}

/// Blocks whose text is source, not prose: they count nothing.
const uncounted: ReadonlySet<string> = new Set(["macros", "bibliography"]);

// A formula counts as one character and joins the word it touches, as a
// reader would see it; any non-space stand-in does that.
const formulaStandIn = "x";

function leafText(leaf: PMNode): string {
  return leaf.type.name === "math_inline" || leaf.type.name === "math_display" ? formulaStandIn : "";
}

function countText(text: string): Count {
  const words = text.split(/\s+/u).filter((w) => w !== "").length;
  const characters = text.replace(/\s/gu, "").length;
  return { words, characters, charactersWithSpaces: text.length };
}

function blockText(block: PMNode): string {
  if (block.isLeaf) return leafText(block);
  return block.textBetween(0, block.content.size, " ", leafText);
}

// Keyed by the block node itself: an unchanged block is the same node in the
// next document, so typing in one block recounts only that block.
const blockCounts = new WeakMap<PMNode, Count>();

function countBlock(block: PMNode): Count {
  let c = blockCounts.get(block);
  if (!c) {
    c = uncounted.has(block.type.name) ? { words: 0, characters: 0, charactersWithSpaces: 0 } : countText(blockText(block));
    blockCounts.set(block, c);
  }
  return c;
}

/// Counts of the whole document, summed over its top-level blocks from a
/// per-block cache, with one space between consecutive blocks that hold text.
export function documentStats(doc: PMNode): Stats {
  let words = 0;
  let characters = 0;
  let withSpaces = 0;
  let textBlocks = 0;
  doc.forEach((block) => {
    const c = countBlock(block);
    words += c.words;
    characters += c.characters;
    withSpaces += c.charactersWithSpaces;
    if (c.charactersWithSpaces > 0) textBlocks++;
  });
  return { words, characters, charactersWithSpaces: withSpaces + Math.max(0, textBlocks - 1), ofSelection: false };
}

/// Counts of the text between two positions, leaving out macros and the
/// bibliography. An empty range counts the whole document instead.
export function rangeStats(doc: PMNode, from: number, to: number): Stats {
  if (from >= to) return documentStats(doc);
  const parts: string[] = [];
  doc.forEach((block, offset) => {
    const start = offset;
    const end = offset + block.nodeSize;
    if (end <= from || start >= to || uncounted.has(block.type.name)) return;
    if (block.isLeaf) parts.push(leafText(block));
    else {
      const a = Math.max(0, from - start - 1);
      const b = Math.min(block.content.size, to - start - 1);
      if (a < b) parts.push(block.textBetween(a, b, " ", leafText));
    }
  });
  return { ...countText(parts.filter((p) => p !== "").join(" ")), ofSelection: true };
}
