import { describe, expect, it } from "vitest";
import { movedWidths } from "./columnDrag";

describe("widths while a border moves", () => {
  const least = (col: number) => [80, 60, 48][col];
  const cases: { name: string; border: { left: number | null; right: number | null; atStart: boolean }; free: number; moved: number; want: number[] }[] = [
    { name: "between two columns the width passes across", border: { left: 0, right: 1, atStart: false }, free: 0, moved: 30, want: [130, 70, 100] },
    { name: "the right column stops at its least width", border: { left: 0, right: 1, atStart: false }, free: 0, moved: 90, want: [140, 60, 100] },
    { name: "the left column stops at its least width", border: { left: 0, right: 1, atStart: false }, free: 0, moved: -90, want: [80, 120, 100] },
    { name: "an outer edge widens into the free room only", border: { left: 2, right: null, atStart: false }, free: 40, moved: 100, want: [100, 100, 140] },
    { name: "an outer edge narrows to the least width", border: { left: 2, right: null, atStart: false }, free: 40, moved: -100, want: [100, 100, 48] },
    { name: "a right-to-left table's outer left edge widens when moved left", border: { left: 2, right: null, atStart: true }, free: 25, moved: -60, want: [100, 100, 125] },
    { name: "and narrows when moved right", border: { left: 2, right: null, atStart: true }, free: 25, moved: 30, want: [100, 100, 70] },
  ];
  it.each(cases)("$name", ({ border, free, moved, want }) => {
    expect(movedWidths([100, 100, 100], border, least, free, moved)).toEqual(want);
  });
});
