import { describe, expect, it } from "vitest";
import { checkPageSelection } from "./pageSelection";

describe("checkPageSelection on a 5-page document", () => {
  it.each([
    ["2-", [2, 3, 4, 5]],
    ["-3", [1, 2, 3]],
    ["3, 3, 1-2", [1, 2, 3]],
    [" 5 ,, 1 - 2 ", [1, 2, 5]],
    ["4-9", [4, 5]],
    ["+2", [2]],
    ["-", [1, 2, 3, 4, 5]],
  ])("%s keeps %j", (selection, pages) => {
    expect(checkPageSelection(selection, 5)).toEqual({ ok: true, pages });
  });

  it.each([
    ["7", "That leaves no pages — the document has 5."],
    ["", "That leaves no pages — the document has 5."],
    ["6-", "“6-” runs backwards."],
    ["4-2", "“4-2” runs backwards."],
    ["0", "Pages are numbered from 1."],
    ["0-3", "Pages are numbered from 1."],
    ["a-b", "“a-b” is not a range of pages."],
    ["1-2-3", "“1-2-3” is not a range of pages."],
    ["x", "“x” is not a page number."],
    ["2.5", "“2.5” is not a page number."],
    ["4294967296", "“4294967296” is not a page number."],
  ])("%j is refused: %s", (selection, problem) => {
    expect(checkPageSelection(selection, 5)).toEqual({ ok: false, problem });
  });
});
