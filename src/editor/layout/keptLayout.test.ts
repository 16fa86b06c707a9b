import { Schema, type Node as PMNode } from "prosemirror-model";
import { describe, expect, it } from "vitest";
import { askedStartsTold, keptLayoutHolds, type LaidOut } from "./keptLayout";
import { layOut, type AreaSettings, type FlowBlock } from "./pageFlow";
import type { NoteEntry } from "./pageNotes";

const schema = new Schema({ nodes: { doc: { content: "text*" }, text: {} } });
const docA = schema.node("doc", null, [schema.text("a")]);
const docB = schema.node("doc", null, [schema.text("b")]);

// 800 px of text a page.
const area: AreaSettings = { height: 1000, step: 1028, margin: 100, left: 96, width: 600, columns: 1, gutter: 13.333, rtl: false };

interface Read extends FlowBlock { el: object; drawnHeight?: number }

// A block 700 px tall, then a paragraph of 20 lines of 20 px that the page
// break splits; its lines start where `starts` says, as the drawn text would.
function read(starts: number[], change: (blocks: Read[], notes: NoteEntry[]) => void = () => {}, els = [{}, {}]): { blocks: Read[]; notes: NoteEntry[] } {
  const lines = 20;
  const blocks: Read[] = [
    { el: els[0], pos: 0, end: 1, top: 100, height: 700 },
    {
      el: els[1], pos: 2, end: 203, top: 800, height: lines * 20, breakable: true,
      lines: { tops: [...Array(lines).keys()].map((i) => i * 20), bottoms: [...Array(lines).keys()].map((i) => (i + 1) * 20), position: (i) => starts[i] },
    },
  ];
  const notes: NoteEntry[] = [{ pos: 40, number: "1", body: "A note.", dir: "ltr" }];
  change(blocks, notes);
  return { blocks, notes };
}

describe("a layout kept for the same reading", () => {
  const starts = [...Array(20).keys()].map((i) => 3 + 10 * i);
  const els = [{}, {}];
  const first = read(starts, undefined, els);
  const asked: LaidOut<Read, null>["asked"] = [];
  layOut(area, askedStartsTold(first.blocks, asked));
  const kept: LaidOut<Read, null> = { doc: docA, area, blocks: first.blocks, notes: first.notes, asked, made: null };

  it("the layout asked where a line starts, so that the case that moves one means something", () => {
    expect(asked.length).toBeGreaterThan(0);
  });

  const moved = starts.slice();
  for (const [, line] of asked) moved[line] += 1;
  it.each<[string, { blocks: Read[]; notes: NoteEntry[] }, PMNode, AreaSettings, boolean]>([
    ["the same reading again", read(starts, undefined, els), docA, area, true],
    ["a block a quarter pixel taller", read(starts, (b) => { b[0].height += 0.25; }, els), docA, area, false],
    ["a line's foot a fifth of a pixel lower", read(starts, (b) => { b[1].lines!.bottoms[3] += 0.2; }, els), docA, area, false],
    // As WebKit reads the blocks again below gaps drawn anew.
    ["every place and height read three layout units off", read(starts, (b) => {
      for (const x of b) { x.top += 3 / 64; x.height -= 3 / 64; }
      b[1].lines = { ...b[1].lines!, tops: b[1].lines!.tops.map((t) => t + 3 / 64) };
    }, els), docA, area, true],
    ["a line read lower", read(starts, (b) => { b[1].lines!.tops[5] += 1; }, els), docA, area, false],
    ["a line asked for starting elsewhere, every line in its place", read(moved, undefined, els), docA, area, false],
    // What the layout does not take: the element, and the height as drawn with the gaps inside it.
    ["a block drawn anew, taller by the gap drawn inside it", read(starts, (b) => { b[1].drawnHeight = 460; }, [els[0], {}]), docA, area, true],
    ["a block now kept with the next", read(starts, (b) => { b[0].keepWithNext = true; }, els), docA, area, false],
    ["a note's text changed", read(starts, (_, n) => { n[0].body = "Another note."; }, els), docA, area, false],
    ["another document", read(starts, undefined, els), docB, area, false],
    ["a narrower text", read(starts, undefined, els), docA, { ...area, width: 590 }, false],
  ])("%s", (_, now, doc, nowArea, holds) => {
    expect(keptLayoutHolds(kept, doc, nowArea, now.blocks, now.notes)).toBe(holds);
  });
});
