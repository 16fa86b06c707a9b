// A whole pass lays out every block, and the pass that follows it, once its
// gaps are drawn, reads every block again only to find that nothing moved.
// The layout (with the rounds that find room for the notes) is a function
// of what was read: when the reading is the same, the layout made from the
// last one stands, and laying out again would only make it anew.
import type { Node as PMNode } from "prosemirror-model";
import type { AreaSettings, FlowBlock, LineMeasure } from "./pageFlow";
import type { NoteEntry } from "./pageNotes";

/// A line start the layout asked of a block's lines: the block's index, the
/// line and the document position it was found at. The positions are looked
/// up in the drawn text, so a line can start elsewhere with every line's
/// place the same: each one asked is looked up again before a layout is kept.
export type AskedStart = [block: number, line: number, pos: number];

/// What a layout was made from, and what it made.
export interface LaidOut<B extends FlowBlock, T> {
  doc: PMNode;
  area: AreaSettings;
  blocks: readonly B[];
  notes: readonly NoteEntry[];
  asked: AskedStart[];
  made: T;
}

/// The blocks to lay out, telling `asked` each line start asked of them.
export function askedStartsTold<B extends FlowBlock>(blocks: readonly B[], asked: AskedStart[]): B[] {
  return blocks.map((b, i) => {
    const lines = b.lines;
    if (!lines) return b;
    const told: LineMeasure = {
      tops: lines.tops,
      bottoms: lines.bottoms,
      position: (line) => {
        const pos = lines.position(line);
        asked.push([i, line, pos]);
        return pos;
      },
    };
    return { ...b, lines: told };
  });
}

/// Whether a layout made from `kept` holds for what was read now: the same
/// document, the same area, every block read the same (its place, height,
/// lines and rules) with each line start asked found at the same place, and
/// the same notes.
export function keptLayoutHolds<B extends FlowBlock, T>(kept: LaidOut<B, T>, doc: PMNode, area: AreaSettings, blocks: readonly B[], notes: readonly NoteEntry[]): boolean {
  if (kept.doc !== doc || !sameArea(kept.area, area)) return false;
  if (kept.blocks.length !== blocks.length || kept.notes.length !== notes.length) return false;
  for (let i = 0; i < blocks.length; i++) if (!sameBlock(kept.blocks[i], blocks[i])) return false;
  for (let i = 0; i < notes.length; i++) if (!sameNote(kept.notes[i], notes[i])) return false;
  return kept.asked.every(([i, line, pos]) => blocks[i].lines?.position(line) === pos);
}

function sameArea(a: AreaSettings, b: AreaSettings): boolean {
  // A reserve or a cap is a rule of one layout's making, not something read.
  if (a.reserve || b.reserve || a.cap || b.cap) return false;
  return a.height === b.height && a.step === b.step && a.margin === b.margin && a.left === b.left
    && a.width === b.width && a.columns === b.columns && a.gutter === b.gutter && a.rtl === b.rtl;
}

// What a pass reads of a block beside what the layout takes from it: the
// element it was read from, and its height as drawn, gaps inside it
// included, which the gaps of the layout drawn change.
const notLaidOut = new Set(["el", "drawnHeight"]);

function sameBlock(a: FlowBlock, b: FlowBlock): boolean {
  const x = a as unknown as Record<string, unknown>;
  const y = b as unknown as Record<string, unknown>;
  for (const key of Object.keys(x)) {
    if (notLaidOut.has(key)) continue;
    if (key === "lines") {
      if (!sameLines(a.lines, b.lines)) return false;
    } else if (!(typeof x[key] === "number" && typeof y[key] === "number" ? near(x[key], y[key]) : Object.is(x[key], y[key]))) return false;
  }
  // A rule only the new reading has.
  for (const key of Object.keys(y)) if (!(key in x) && !notLaidOut.has(key) && y[key] !== undefined) return false;
  return true;
}

// Read again with nothing changed, a place or height in WebKit can be a
// few of its layout units (a 64th of a pixel, divided by the zoom) off, as
// the gaps drawn above it round. Less than a tenth of a pixel apart, two
// readings are the same: the layout breaks with half a pixel to spare.
const near = (a: number, b: number) => Math.abs(a - b) < 0.1;

function sameLines(a: LineMeasure | null | undefined, b: LineMeasure | null | undefined): boolean {
  if (!a || !b) return !a && !b;
  return nearNumbers(a.tops, b.tops) && nearNumbers(a.bottoms, b.bottoms);
}

function nearNumbers(a: readonly number[], b: readonly number[]): boolean {
  if (a.length !== b.length) return false;
  for (let i = 0; i < a.length; i++) if (!near(a[i], b[i])) return false;
  return true;
}

function sameNote(a: NoteEntry, b: NoteEntry): boolean {
  return a.pos === b.pos && a.number === b.number && a.body === b.body && a.dir === b.dir;
}
