import { describe, expect, it } from "vitest";
import { blackOrWhiteOn, contrastRatio, hexToHsl, hslToHex, liftToFloor, lowestContrast, mix, normaliseColour, parseColour, type Hex } from "./colour";

describe("reading colours", () => {
  it.each([
    ["#1a2b3c", "#1a2b3c"],
    ["#1A2B3C", "#1a2b3c"],
    ["1a2b3c", "#1a2b3c"],
    ["#abc", "#aabbcc"],
    ["ABC", "#aabbcc"],
    [" #abc ", "#aabbcc"],
    ["#abcd", null],
    ["#12345g", null],
    ["red", null],
    ["", null],
  ])("a seed %j reads as %j", (text, hex) => {
    expect(parseColour(text)).toBe(hex);
  });

  it.each([
    ["#F5F4F1", "#f5f4f1"],
    ["#fff", "#ffffff"],
    ["rgb(245, 244, 241)", "#f5f4f1"],
    ["rgba(28, 32, 36, 0.08)", "#1c2024"],
    ["rgb(300 -4 127.5 / 50%)", "#ff0080"],
    ["rgb(1,2)", null],
    ["ffffff", null],
    ["color-mix(in srgb, #1c2024 80%, var(--bg))", null],
    ["var(--accent)", null],
    ["", null],
  ])("a value %j read back from the page normalises to %j", (text, hex) => {
    expect(normaliseColour(text)).toBe(hex);
  });
});

describe("HSL", () => {
  it.each([
    ["#ff0000", 0, 100, 50],
    ["#808080", 0, 0, 50.196],
    ["#000000", 0, 0, 0],
    ["#e8e0d0", 40, 34.286, 86.2745],
    ["#3d5a80", 214.03, 35.449, 37.059],
    ["#7ca7d1", 209.647, 48.023, 65.294],
  ])("%s is hsl(%d, %d, %d)", (hex, h, s, l) => {
    const c = hexToHsl(hex as Hex);
    expect(c.h).toBeCloseTo(h as number, 2);
    expect(c.s).toBeCloseTo(s as number, 2);
    expect(c.l).toBeCloseTo(l as number, 2);
  });

  it.each([
    [{ h: 0, s: 100, l: 50 }, "#ff0000"],
    [{ h: 480, s: 100, l: 50 }, "#00ff00"],
    [{ h: -120, s: 100, l: 50 }, "#0000ff"],
    [{ h: 40, s: 150, l: -3 }, "#000000"],
    [{ h: 200, s: 0, l: 110 }, "#ffffff"],
    [{ h: 0, s: 0, l: 50 }, "#808080"],
  ])("%j is %s (hue modulo 360, the rest clamped, halves rounded up)", (hsl, hex) => {
    expect(hslToHex(hsl)).toBe(hex);
  });

  it("gives back every sampled colour it read", () => {
    for (let n = 0; n < 0x1000000; n += 0x010307) {
      const hex = `#${n.toString(16).padStart(6, "0")}` as Hex;
      expect(hslToHex(hexToHsl(hex))).toBe(hex);
    }
  });
});

describe("mixing and contrast", () => {
  it.each([
    ["#f5f4f1", "#000000", 95, "#e9e8e5"],
    ["#14171b", "#ffffff", 92, "#272a2d"],
    ["#14171b", "#e7e7e4", 80, "#3e4143"],
    ["#000000", "#ffffff", 50, "#808080"],
  ])("%s mixed with %s at %d%% is %s", (a, b, p, want) => {
    expect(mix(a as Hex, b as Hex, p as number)).toBe(want);
  });

  // The contrast ratios of WCAG 2's own understanding documents.
  it.each([
    ["#000000", "#ffffff", 21],
    ["#767676", "#ffffff", 4.54],
    ["#777777", "#ffffff", 4.48],
    ["#595959", "#ffffff", 7.0],
    ["#ffffff", "#ffffff", 1],
  ])("%s on %s has the contrast ratio %d", (a, b, ratio) => {
    expect(contrastRatio(a as Hex, b as Hex)).toBeCloseTo(ratio as number, 2);
  });

  it.each([
    ["#7ca7d1", "#000000"],
    ["#2b4a6f", "#ffffff"],
    // Where the two cross: white wins a tie, and only just loses here.
    ["#757575", "#ffffff"],
    ["#767676", "#000000"],
  ])("the label on %s is %s", (fill, label) => {
    expect(blackOrWhiteOn(fill as Hex)).toBe(label);
  });

  it("lifts a colour a whole lightness point at a time to the first that reaches the floor", () => {
    const backgrounds: Hex[] = ["#ffffff", "#f5f4f1"];
    const lifted = liftToFloor("#999999", backgrounds, 7, true);
    const { l } = hexToHsl(lifted);
    expect(lowestContrast(lifted, backgrounds)).toBeGreaterThanOrEqual(7);
    // One point lighter does not reach it.
    expect(lowestContrast(hslToHex({ h: 0, s: 0, l: l + 1 }), backgrounds)).toBeLessThan(7);
    expect(liftToFloor("#222222", backgrounds, 7, true)).toBe("#222222");
  });

  it("falls back on black or white where no lightness reaches the floor", () => {
    expect(liftToFloor("#808080", ["#808080"], 15, true)).toBe("#000000");
    expect(liftToFloor("#808080", ["#808080"], 15, false)).toBe("#ffffff");
  });
});
