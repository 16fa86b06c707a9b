import { describe, expect, it } from "vitest";
import { SelectionAutoScroll, edgeScrollStep, overflowScroll, pageStep, smoothScrollMs } from "./scrollRules";
import { caretHeight, caretWidth, chooseSide, lineAtHeight, lineEdgeX, type CaretBox } from "./caretRules";

describe("smooth scroll", () => {
  it.each([
    [0, 160],
    [1000, 280],
    [-1000, 280],
    [2166, 419.92],
    [5000, 420],
  ])("over %d px lasts min(420, 160 + 0.12·d) ms", (d, ms) => {
    expect(smoothScrollMs(d)).toBeCloseTo(ms, 2);
  });
});

describe("selection auto-scroll", () => {
  it("moves at most 2400 px/s, counts a frame at most 50 ms and carries fractions", () => {
    const s = new SelectionAutoScroll();
    expect(s.step(0, 100)).toBe(0); // the first frame starts the clock
    // 300 + 30·100 = 3300, capped at 2400 px/s: 16 ms give 38.4 px.
    expect(s.step(16, 100)).toBe(38);
    // The 0.4 carried makes the next 16 ms 38.8 → 38, then 0.8 + 38.4 → 39.
    expect(s.step(32, 100)).toBe(38);
    expect(s.step(48, 100)).toBe(39);
    // A stall of a second counts as 50 ms: 120 px, plus the 0.2 carried.
    expect(s.step(1048, 100)).toBe(120);
  });

  it("moves slowly at a small overshoot without losing the fractions, and upward for a negative one", () => {
    const s = new SelectionAutoScroll();
    s.step(0, -1);
    // 330 px/s over 1 ms frames: 0.33 px each, a pixel every third frame.
    const moves = Array.from({ length: 9 }, (_, i) => s.step(i + 1, -1));
    expect(moves.reduce((a, b) => a + b, 0)).toBe(-2);
    expect(moves.every((m) => m <= 0)).toBe(true);
  });
});

describe("edge scroll while carrying a block", () => {
  it.each([
    [0, 0],
    [10, 7.5],
    [40, 21],
    [56, 28],
    [200, 28],
  ])("%d px into the band scrolls min(28, 3 + 0.45·d) px a frame", (d, px) => {
    expect(edgeScrollStep(d)).toBeCloseTo(px, 5);
  });
});

describe("keeping a box inside the band", () => {
  it.each([
    ["inside", 100, 120, 50, 500, 0],
    ["above", 10, 30, 50, 500, -40],
    ["below", 490, 530, 50, 500, 30],
    ["taller than the band, nearer its top", 40, 900, 50, 500, -10],
  ])("%s", (_name, top, bottom, bandTop, bandBottom, want) => {
    expect(overflowScroll(top, bottom, bandTop, bandBottom)).toBe(want);
  });

  it("pages by the pane's height less two lines, at least a line", () => {
    expect(pageStep(800, 28)).toBe(744);
    expect(pageStep(20, 10)).toBe(16);
  });
});

describe("the caret's size and side", () => {
  it("takes the font's height within 0.6–1.4 times it, centred, and keeps a measured box outside", () => {
    expect(caretHeight({ top: 100, height: 24 }, 20)).toEqual({ top: 102, height: 20 });
    expect(caretHeight({ top: 100, height: 11 }, 20)).toEqual({ top: 100, height: 11 });
    expect(caretHeight({ top: 100, height: 29 }, 20)).toEqual({ top: 100, height: 29 });
  });

  it("is 1.5 × max(1, zoom) wide", () => {
    expect([0.5, 1, 2].map(caretWidth)).toEqual([1.5, 1.5, 3]);
  });

  const before: CaretBox = { x: 300, top: 100, height: 20 };
  const after: CaretBox = { x: 120, top: 100, height: 20 };
  it.each([
    ["a block's end takes the before side", { atEnd: true, hint: { kind: "home" } }, before],
    ["a block's start takes the after side", { atStart: true, hint: { kind: "end" } }, after],
    ["Home takes the after side", { hint: { kind: "home" } }, after],
    ["End takes the before side", { hint: { kind: "end" } }, before],
    ["a press takes the side nearer the pointer", { hint: { kind: "pointer", x: 130, y: 110 } }, after],
    ["otherwise the side nearer the caret drawn last", { hint: { kind: "none" }, lastX: 290 }, before],
  ] as const)("%s", (_name, c, want) => {
    expect(chooseSide({ before, after, atEnd: false, atStart: false, lastX: null, ...c })).toEqual(want);
  });

  // One position drawn at a wrapped line's end and at the next line's start.
  const lineEnd: CaretBox = { x: 600, top: 100, height: 20 };
  const nextStart: CaretBox = { x: 96, top: 124, height: 20 };
  it.each([
    ["End meaning the upper line's end takes it", { kind: "end", x: 600, y: 110 }, lineEnd],
    ["Home meaning the lower line's start takes it", { kind: "home", x: 96, y: 134 }, nextStart],
    // In a mixed-direction line the place meant wins over the key's usual side.
    ["End meaning the place drawn on the after side takes it", { kind: "end", x: 96, y: 134 }, nextStart],
  ] as const)("%s", (_name, hint, want) => {
    expect(chooseSide({ before: lineEnd, after: nextStart, atEnd: false, atStart: false, hint, lastX: null })).toEqual(want);
  });

  it("counts two sides within 2 pixels as one place", () => {
    const near = { ...before, x: 301.5 };
    expect(chooseSide({ before, after: near, atEnd: false, atStart: false, hint: { kind: "home" }, lastX: null })).toEqual(before);
  });
});

describe("the drawn line of Home and End", () => {
  const lines = [
    { top: 100, bottom: 120, left: 96, right: 700 },
    { top: 122, bottom: 142, left: 96, right: 400 },
  ];
  it.each([
    ["inside the first line", 110, 0],
    ["just below a line's box", 143.5, 1],
    ["where two boxes reach, the nearer middle", 120.5, 0],
    ["on an empty line after the last", 160, null],
  ] as const)("%s", (_name, y, want) => {
    expect(lineAtHeight(lines, y)).toBe(want);
  });

  it("starts a left-to-right line at its left and a right-to-left one at its right", () => {
    const line = lines[1];
    expect([lineEdgeX(line, false, "start"), lineEdgeX(line, false, "end"), lineEdgeX(line, true, "start"), lineEdgeX(line, true, "end")]).toEqual([96, 400, 400, 96]);
  });
});
