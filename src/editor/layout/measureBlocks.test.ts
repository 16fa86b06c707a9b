import { describe, expect, it } from "vitest";
import { Schema } from "prosemirror-model";
import { MeasureCache, rectSlack } from "./measureBlocks";

const schema = new Schema({ nodes: { doc: { content: "paragraph+" }, paragraph: { content: "text*" }, text: {} } });
const para = (text: string) => schema.node("paragraph", null, [schema.text(text)]);

// A box as the engine reports it: its edges, and the size taken from them.
const box = (top: number, height: number, left = 96, width = 602) =>
  ({ top, bottom: top + height, left, right: left + width, width, height, x: left, y: top }) as DOMRect;

// Sizes read in Chromium from the same paragraph in two passes, the first
// while the page slid in under a transform, the second once it stood still:
// each differs by a unit in the last place of its edges' coordinates.
const sameDrawing: [string, number, number, number][] = [
  ["the title near the top", 108, 30.000015258789062, 30],
  ["a paragraph on page 8", 8140, 86.0166015625, 86.015625],
  ["a paragraph on page 15", 16380, 86.013671875, 86.015625],
  ["a paragraph on page 29", 32668, 86.017578125, 86.015625],
];

// Sizes that a block drawn otherwise takes.
const otherDrawing: [string, number, number, number, number?][] = [
  ["one line more", 8140, 86.015625, 114.690625],
  ["one line fewer", 32668, 86.015625, 57.340625],
  ["the finest step layout draws", 8140, 86.015625, 86.03125],
  ["a narrower measure", 8140, 86.015625, 86.015625, 590],
];

describe("a block's reading", () => {
  it.each(sameDrawing)("stands for %s read again elsewhere through a transform", (_, top, then, now) => {
    const cache = new MeasureCache();
    const el = {} as Element;
    const node = para("Line 1 of paragraph 69");
    const reading = { node, width: 602, height: then, splittable: true };
    cache.set(el, reading);
    expect(cache.get(el, node, box(top + 37, now))).toBe(reading);
  });

  it.each(otherDrawing)("is read again for %s", (_, top, then, now, width = 602) => {
    const cache = new MeasureCache();
    const el = {} as Element;
    const node = para("Line 1 of paragraph 69");
    cache.set(el, { node, width: 602, height: then, splittable: true });
    expect(cache.get(el, node, box(top, now, 96, width))).toBeNull();
  });

  it("is read again for another node at the same size", () => {
    const cache = new MeasureCache();
    const el = {} as Element;
    cache.set(el, { node: para("before"), width: 602, height: 86.015625, splittable: true });
    expect(cache.get(el, para("before"), box(8140, 86.015625))).toBeNull();
  });

  it("allows four units in the last place of single precision at the box's farthest edge", () => {
    // Single precision steps by 2^(e - 23) between 2^e and 2^(e + 1).
    const cases: [number, number][] = [
      [100, 4 * 2 ** -14],
      [8140, 4 * 2 ** -10],
      [16380, 4 * 2 ** -9],
      [32668, 4 * 2 ** -9],
      [40000, 4 * 2 ** -8],
    ];
    for (const [top, slack] of cases) expect(rectSlack(box(top, 86))).toBe(slack);
  });
});
