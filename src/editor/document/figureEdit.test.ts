import { describe, expect, it } from "vitest";
import {
  arrowStep, draggedStretch, draggedWidth, drawnAspect, drawnShape, fittingShare, flipEdit, mirrorEdit, normaliseFigureEdit,
  nudgedCrop, resizedCrop, rotateLeft, rotateRight, shapedCrop, trimOf, turnedAspect, type Crop, type FigureEdit,
} from "./figureEdit";

const edit = (crop: Crop, turn = 0, mirror = false, ratio = 1.5): FigureEdit => ({ turn, mirror, ratio, crop });
const off: Crop = { x: 0.1, y: 0.2, w: 0.3, h: 0.4 };
const close = (a: Crop, b: Crop) => {
  for (const k of ["x", "y", "w", "h"] as const) expect(a[k]).toBeCloseTo(b[k], 9);
};

describe("the picture edit and its crop", () => {
  it.each([
    ["a whole crop turned four times", { turn: 4, mirror: false, crop: { x: 0, y: 0, w: 1, h: 1 } }, null],
    ["a turn of 5 is a turn of 1", { turn: 5, crop: { x: 0, y: 0, w: 1, h: 1 } }, { turn: 1, mirror: false, ratio: 1, crop: { x: 0, y: 0, w: 1, h: 1 } }],
    ["a crop past the picture is kept inside", { crop: { x: 0.9, y: -1, w: 0.5, h: 2 } }, { turn: 0, mirror: false, ratio: 1, crop: { x: 0.5, y: 0, w: 0.5, h: 1 } }],
    ["an edit that is not JSON is none", "{turn: 1", null],
    ["an edit as JSON text is read", '{"mirror":true}', { turn: 0, mirror: true, ratio: 1, crop: { x: 0, y: 0, w: 1, h: 1 } }],
  ])("%s", (_name, stored, expected) => {
    expect(normaliseFigureEdit(stored)).toEqual(expected);
  });

  it("returns the crop after four right turns, or a left turn and a right one", () => {
    const start = edit(off);
    const four = rotateRight(rotateRight(rotateRight(rotateRight(start))));
    expect(four.turn).toBe(0);
    close(four.crop, off);
    const back = rotateRight(rotateLeft(start));
    expect(back.turn).toBe(0);
    close(back.crop, off);
  });

  it.each([
    ["mirror", mirrorEdit],
    ["flip", flipEdit],
  ])("returns the edit after %s twice, turned or not", (_name, f) => {
    for (const turn of [0, 1, 2, 3]) {
      const start = edit(off, turn, turn === 2);
      const twice = f(f(start));
      expect(twice.turn).toBe(start.turn);
      expect(twice.mirror).toBe(start.mirror);
      close(twice.crop, off);
    }
  });

  it("gives the largest centred square on a 16:9 picture", () => {
    const square = shapedCrop({ x: 0, y: 0, w: 1, h: 1 }, 1, 16 / 9);
    close(square, { x: (1 - 9 / 16) / 2, y: 0, w: 9 / 16, h: 1 });
    // Drawn, it is square.
    expect(drawnAspect(edit(square, 0, false, 16 / 9))).toBeCloseTo(1, 9);
  });

  it("keeps a crop at least 0.05 a side, and inside the picture", () => {
    close(resizedCrop(off, "e", -1, 0), { ...off, w: 0.05 });
    close(resizedCrop(off, "nw", 0.5, 0.5), { x: 0.35, y: 0.55, w: 0.05, h: 0.05 });
    close(resizedCrop(off, "s", 0, 5), { ...off, h: 0.8 });
    // With a shape only the corners pull, and the shape holds.
    expect(resizedCrop(off, "n", 0, -0.1, 1)).toEqual(off);
    const grown = resizedCrop({ x: 0.1, y: 0.1, w: 0.2, h: 0.2 }, "se", 0.3, 0.1, 1);
    close(grown, { x: 0.1, y: 0.1, w: 0.5, h: 0.5 });
  });

  it("moves the crop by 0.005 an arrow key, 0.05 with Shift, never out of the picture", () => {
    expect(arrowStep(false)).toBe(0.005);
    close(nudgedCrop(off, "ArrowRight", false)!, { ...off, x: 0.105 });
    close(nudgedCrop(off, "ArrowUp", true)!, { ...off, y: 0.15 });
    close(nudgedCrop({ x: 0, y: 0, w: 0.5, h: 0.5 }, "ArrowLeft", true)!, { x: 0, y: 0, w: 0.5, h: 0.5 });
    expect(nudgedCrop(off, "Enter", false)).toBeNull();
  });

  it.each([
    // A 2:1 picture turned a quarter and cut to its left half is four times as high as wide.
    ["an edited picture", { kind: "edited" as const, edit: edit({ x: 0, y: 0, w: 0.5, h: 1 }, 1, false, 2) }, 4, 800, 1, 600, 100 / 3],
    ["a stretched picture", { kind: "stretched" as const, stretch: 1.5 }, 1.5, 800, 1, 600, 800 / 9],
    ["a plain picture, low and wide", { kind: "plain" as const, natural: 0.5 }, 0.5, 800, 1, 600, 100],
    ["a tall plain picture, zoomed twice", { kind: "plain" as const, natural: 3 }, 3, 800, 2, 1200, 800 / 18],
  ])("shapes and fits %s", (_name, drawn, shape, highest, zoom, column, share) => {
    expect(drawnShape(drawn)).toBeCloseTo(shape, 9);
    expect(fittingShare(highest, zoom, drawnShape(drawn), column)).toBeCloseTo(share, 9);
  });

  it("turns the aspect for odd turns only", () => {
    expect([0, 1, 2, 3].map((turn) => turnedAspect({ turn, ratio: 2 }))).toEqual([2, 0.5, 2, 0.5]);
  });

  // A crop of the turned picture from x 0.1, y 0.2, 0.3 wide and 0.4
  // high, mapped back to the unturned picture by hand: turned a quarter
  // clockwise, the turned picture's x runs up the unturned one's height.
  it.each([
    [0, { left: 0.1, bottom: 0.4, right: 0.6, top: 0.2 }],
    [1, { left: 0.2, bottom: 0.1, right: 0.4, top: 0.6 }],
    [2, { left: 0.6, bottom: 0.2, right: 0.1, top: 0.4 }],
    [3, { left: 0.4, bottom: 0.6, right: 0.2, top: 0.1 }],
  ])("trims a crop turned %i times", (turn, trims) => {
    expect(trimOf(off, turn)).toEqual(trims);
  });

  it("sizes by the side handles within 10 … the fitting share, twice as fast when centred", () => {
    expect(draggedWidth(60, 30, 600, false, 100)).toBe(65);
    expect(draggedWidth(60, 30, 600, true, 100)).toBe(70);
    expect(draggedWidth(60, 600, 600, true, 82.4)).toBe(82);
    expect(draggedWidth(60, -600, 600, false, 100)).toBe(10);
  });

  it("stretches by the bottom handle within its bounds", () => {
    const base = { drawnWidth: 400, own: 0.75, was: 0.75, highest: 1000, zoom: 1 };
    expect(draggedStretch({ ...base, startHeight: 300, moved: 100 })).toBe(1);
    expect(draggedStretch({ ...base, startHeight: 300, moved: -290 })).toBe(0.075);
    expect(draggedStretch({ ...base, startHeight: 300, moved: 5000 })).toBe(2.5);
    expect(draggedStretch({ ...base, startHeight: 300, moved: 1 })).toBeNull();
  });
});
