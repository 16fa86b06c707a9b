import { describe, expect, it } from "vitest";
import { segmentedMove } from "./Segmented";

describe("segmentedMove", () => {
  it.each([
    // key, from, of, rtl, to
    ["ArrowRight", 1, 4, false, 2],
    ["ArrowLeft", 1, 4, false, 0],
    ["ArrowRight", 1, 4, true, 0],
    ["ArrowLeft", 1, 4, true, 2],
    ["ArrowDown", 1, 4, true, 2],
    ["ArrowUp", 1, 4, true, 0],
    ["Home", 2, 4, false, 0],
    ["End", 0, 4, true, 3],
    ["End", 3, 4, false, null],
    ["Home", 0, 4, false, null],
    ["ArrowRight", 3, 4, false, null],
    ["ArrowLeft", 3, 4, true, null],
    ["ArrowUp", 0, 4, false, null],
    ["Tab", 1, 4, false, null],
  ] as const)("%s from %i of %i (rtl %s) goes to %s", (key, at, count, rtl, to) => {
    expect(segmentedMove(key, at, count, rtl)).toBe(to);
  });
});
