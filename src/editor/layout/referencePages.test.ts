import { describe, expect, it } from "vitest";
import type { EditorView } from "prosemirror-view";
import { pagesReader, sheetAt } from "./referencePages";

// Sheets 1123 px high, 1151 px apart (a 28 px gap), the page's top at 100.
describe("the sheet that holds a drawn height", () => {
  it.each([
    ["the top of the first sheet", 100, 1, 3, 1],
    ["inside the second sheet", 100 + 1151 + 500, 1, 3, 2],
    ["the last pixel of the first sheet", 100 + 1123, 1, 3, 1],
    ["a pixel past the first sheet still counts", 100 + 1124, 1, 3, 1],
    ["the gap between two sheets is on neither", 100 + 1135, 1, 3, null],
    ["a pixel above the second sheet counts as on it", 100 + 1150, 1, 3, 2],
    ["beyond the last sheet", 100 + 3 * 1151 + 10, 1, 3, null],
    ["above the first sheet", 50, 1, 3, null],
    ["the third sheet at 150 %", 100 + 2 * 1151 * 1.5 + 40, 1.5, 3, 3],
    ["the gap at 150 %", 100 + 1123 * 1.5 + 20, 1.5, 3, null],
  ])("%s", (_what, y, zoom, pages, sheet) => {
    expect(sheetAt(y, 100, 1123, 1151, zoom, pages)).toBe(sheet);
  });
});

describe("reading positions' pages only when the drawing may tell something new", () => {
  // Each step: the layouts drawn so far, the positions asked for, the pages
  // told (the last answer, mapped through the edits since), the positions
  // read from the drawing, and the answer.
  const steps: [string, number | null, number[], [number, number][], number[], [number, number][]][] = [
    ["the first time", 1, [5, 40, 70], [], [5, 40, 70], [[5, 1], [40, 2]]],
    ["the same layout, a position not drawn then", 1, [6, 41, 71], [[6, 1], [41, 2]], [71], [[6, 1], [41, 2]]],
    ["a new position in the same layout", 1, [6, 41, 71, 90], [[6, 1], [41, 2]], [71, 90], [[6, 1], [41, 2], [90, 3]]],
    ["every position told", 1, [6, 41, 90], [[6, 1], [41, 2], [90, 3]], [], [[6, 1], [41, 2], [90, 3]]],
    ["a position taken away", 1, [6, 90], [[6, 1], [41, 2], [90, 3]], [], [[6, 1], [90, 3]]],
    ["a new layout drawn", 2, [6, 90], [[6, 1], [90, 3]], [6, 90], [[6, 4], [90, 4]]],
    ["no pagination", null, [6, 90], [[6, 4], [90, 4]], [6, 90], [[6, 4], [90, 4]]],
    ["no pagination still", null, [6, 90], [[6, 4], [90, 4]], [6, 90], [[6, 4], [90, 4]]],
  ];

  it("reads every position after a new layout, and in the same layout only those without a page", () => {
    const view = {} as EditorView;
    let layouts: number | null = null;
    // What the drawing shows: 70 and 71 are not drawn; the second layout puts everything on page 4.
    const drawing = (pos: number) => (layouts === 2 || layouts === null ? 4 : ({ 5: 1, 6: 1, 40: 2, 41: 2, 90: 3 } as Record<number, number>)[pos]);
    let read: number[] = [];
    const pagesOf = pagesReader(view, (_v, positions) => {
      read.push(...positions);
      return new Map(positions.flatMap((p) => (drawing(p) === undefined ? [] : [[p, drawing(p)!] as [number, number]])));
    }, () => layouts);
    for (const [what, drawn, positions, told, wantRead, answer] of steps) {
      layouts = drawn;
      read = [];
      const toldPages = new Map(told);
      const got = pagesOf(positions, toldPages);
      expect(read, what).toEqual(wantRead);
      expect([...got], what).toEqual(answer);
      if (wantRead.length === 0 && answer.length === told.length) expect(got, what).toBe(toldPages);
    }
  });
});
