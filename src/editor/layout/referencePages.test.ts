import { describe, expect, it } from "vitest";
import { sheetAt } from "./referencePages";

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
