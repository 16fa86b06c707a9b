import { describe, expect, it } from "vitest";
import { type Atom, type Cell, childCells } from "../atoms";
import { parseFormula } from "../parse";
import { type Drawn, type Rect, caretPlace, hitTest, nearestIndex } from "./drawnGeometry";

// A drawing made by hand: each leaf atom is a box on one line, 10 pixels
// wide, side by side in reading order (right to left for Hebrew).
function lineDrawing(tex: string, rtl = false): { root: Cell; d: Drawn } {
  const root = parseFormula(tex);
  const d: Drawn = { ids: new Map(), cells: new Map(), boxes: new Map(), holes: new Map(), ink: new Map(), frame: null };
  root.atoms.forEach((a, i) => {
    const left = rtl ? 100 - 10 * (i + 1) : 10 * i;
    d.boxes.set(a, { left, top: 0, right: left + 10, bottom: 20 });
  });
  return { root, d };
}

const box = (left: number, top: number, right: number, bottom: number): Rect => ({ left, top, right, bottom });

describe("the caret's place from measured boxes", () => {
  it("stands at the left edge of the atom after it, or the right edge of the one before", () => {
    const { root, d } = lineDrawing("ab");
    expect(caretPlace(d, { cell: root, index: 0 })).toEqual({ x: 0, top: 0, bottom: 20 });
    expect(caretPlace(d, { cell: root, index: 1 })?.x).toBe(10);
    expect(caretPlace(d, { cell: root, index: 2 })?.x).toBe(20);
  });

  it("mirrors beside Hebrew letters, and beside punctuation among them", () => {
    const { root, d } = lineDrawing("אב,ג", true);
    // א at 90..100, ב at 80..90, "," at 70..80, ג at 60..70.
    expect(caretPlace(d, { cell: root, index: 0 })?.x).toBe(100);
    expect(caretPlace(d, { cell: root, index: 2 })?.x).toBe(80);
    expect(caretPlace(d, { cell: root, index: 4 })?.x).toBe(60);
  });

  it("stands in the middle of an empty cell's hole, inset from its top and bottom", () => {
    const root = parseFormula("");
    const hole = (h: number): Drawn => ({ ids: new Map(), cells: new Map(), boxes: new Map(), holes: new Map([[root, box(0, 0, 12, h)]]), ink: new Map(), frame: null });
    // The inset is the smaller of 3 pixels and 18% of the height.
    expect(caretPlace(hole(50), { cell: root, index: 0 })).toEqual({ x: 6, top: 3, bottom: 47 });
    const small = caretPlace(hole(10), { cell: root, index: 0 })!;
    expect([small.x, small.top, small.bottom].map((v) => +v.toFixed(6))).toEqual([6, 1.8, 8.2]);
  });
});

describe("hit testing a point", () => {
  // \frac{ab}{c}: the numerator's letters above the denominator's.
  function fraction() {
    const root = parseFormula("\\frac{ab}{c}");
    const frac = root.atoms[0];
    const [num, den] = childCells(frac);
    const d: Drawn = { ids: new Map(), cells: new Map(), boxes: new Map<Atom, Rect>([
      [frac, box(0, 0, 20, 40)], [num.atoms[0], box(0, 0, 10, 18)], [num.atoms[1], box(10, 0, 20, 18)], [den.atoms[0], box(5, 22, 15, 40)],
    ]), holes: new Map(), ink: new Map(), frame: box(0, 0, 20, 40) };
    return { root, num, den, d };
  }
  const cases: [string, number, number, "num" | "den" | "root", number][] = [
    ["left half of the first numerator letter", 2, 9, "num", 0],
    ["right half of the first numerator letter", 8, 9, "num", 1],
    ["right half of the second", 18, 9, "num", 2],
    ["the denominator's letter", 6, 30, "den", 0],
    ["right of everything on the line", 40, 9, "root", 1],
    ["left of everything on the line", -10, 30, "root", 0],
  ];
  it.each(cases)("%s", (_name, x, y, where, index) => {
    const { root, num, den, d } = fraction();
    const cell = { num, den, root }[where];
    expect(hitTest(d, x, y)).toEqual({ cell, index });
  });

  it("finds the nearest gap in a cell for a horizontal position, and nothing where an atom was not drawn", () => {
    const { num, d } = fraction();
    expect(nearestIndex(d, num, 11)).toBe(1);
    expect(nearestIndex(d, num, 100)).toBe(2);
    d.boxes.delete(num.atoms[1]);
    expect(nearestIndex(d, num, 11)).toBeUndefined();
  });
});
