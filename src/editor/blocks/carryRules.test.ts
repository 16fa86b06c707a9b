import { describe, expect, it } from "vitest";
import { dropLineTop, gripPlace, landingAt, type DrawnBlock } from "./carryRules";

const pane = { left: 0, top: 0, right: 1000, bottom: 800 };
const size = { width: 18, height: 24 };

describe("the grip's place", () => {
  it.each([
    { name: "left of a block, 6 pixels away", block: { left: 300, top: 200, right: 700, bottom: 400 }, side: "left" as const, chrome: 40, at: { left: 276, top: 202 } },
    { name: "right of a block", block: { left: 300, top: 200, right: 700, bottom: 400 }, side: "right" as const, chrome: 40, at: { left: 706, top: 202 } },
    { name: "kept 2 pixels inside the pane", block: { left: 10, top: 200, right: 700, bottom: 400 }, side: "left" as const, chrome: 40, at: { left: 2, top: 202 } },
    { name: "not above the chrome's foot + 4", block: { left: 300, top: -100, right: 700, bottom: 400 }, side: "left" as const, chrome: 40, at: { left: 276, top: 44 } },
    { name: "not below the block's bottom less its height", block: { left: 300, top: -100, right: 700, bottom: 60 }, side: "left" as const, chrome: 40, at: { left: 276, top: 36 } },
    { name: "hidden when the block is under the chrome", block: { left: 300, top: -100, right: 700, bottom: 30 }, side: "left" as const, chrome: 40, at: null },
  ])("$name", ({ block, side, chrome, at }) => {
    expect(gripPlace({ block, side, pane, chromeBottom: chrome, size })).toEqual(at);
  });
});

describe("where a carried block lands", () => {
  // Three blocks with 10-pixel gaps; the carried one is the middle.
  const blocks: DrawnBlock[] = [
    { from: 0, to: 10, top: 100, bottom: 200 },
    { from: 10, to: 14, top: 210, bottom: 310 },
    { from: 14, to: 30, top: 320, bottom: 420 },
  ];
  const carried = { from: 10, to: 14 };
  const all = () => true;
  it.each([
    { name: "above the first block: the start", y: 50, takes: all, at: 0 },
    { name: "the first block's upper half: before it", y: 120, takes: all, at: 0 },
    { name: "the first block's lower half: after it, the carried block's own edge, so none", y: 180, takes: all, at: null },
    { name: "the last block's lower half: after it", y: 400, takes: all, at: 30 },
    { name: "below the last block: the end", y: 600, takes: all, at: 30 },
    { name: "the gap above the last block: before it, the carried block's edge", y: 315, takes: all, at: null },
    { name: "the other side when the first does not take it", y: 330, takes: (pos: number) => pos !== 14, at: 30 },
  ])("$name", ({ y, takes, at }) => {
    expect(landingAt(blocks, y, carried, takes, 30)).toBe(at);
  });

  it("draws the drop line midway, or 2 pixels off a lone neighbour", () => {
    const others = blocks.filter((b) => b.from !== 10);
    expect(dropLineTop(others, 14)).toBe((200 + 320) / 2 - 1);
    expect(dropLineTop(others, 30)).toBe(422);
    expect(dropLineTop(others, 0)).toBe(96);
  });
});
