import { describe, expect, it } from "vitest";
import { cubicBezierEasing } from "./easing";

// Expected values: Chromium's own timing functions, read with the Web
// Animations API (`effect.getComputedTiming().progress` of a paused
// animation with that easing), at x = 0.1, 0.25, 0.5, 0.75 and 0.9.
const XS = [0.1, 0.25, 0.5, 0.75, 0.9];
const CHROMIUM: [string, string, number[]][] = [
  ["--ease-move", "cubic-bezier(0.4, 0, 0.2, 1)", [0.02586301489124954, 0.2365872285687067, 0.7755613111200615, 0.9593677367990281, 0.9943539287975064]],
  ["--ease-out", "cubic-bezier(0.22, 0.7, 0.3, 1)", [0.3116960028832003, 0.6621807361926519, 0.9079311062359849, 0.9835735264719487, 0.9977584829130319]],
  ["--ease-spring, overshooting", "cubic-bezier(0.32, 1.12, 0.34, 1)", [0.3395072987786554, 0.7473781235582351, 0.9853060137172791, 1.003427906535233, 1.0008134608378556]],
  ["CSS ease, written tightly", "cubic-bezier(.25,.1,.25,1)", [0.09479630571576989, 0.4085105913555371, 0.8024033910598437, 0.9604589783649767, 0.9943164774961483]],
];

describe("cubicBezierEasing", () => {
  it.each(CHROMIUM)("%s agrees with the browser's curve", (_name, text, expected) => {
    const ease = cubicBezierEasing(text);
    XS.forEach((x, i) => expect(ease(x)).toBeCloseTo(expected[i], 5));
  });

  it.each([["a keyword", "ease-in-out"], ["empty (an unset custom property)", ""], ["three numbers", "cubic-bezier(0.1, 0.2, 0.3)"], ["a word for a number", "cubic-bezier(a, 0, 0.2, 1)"]])(
    "falls back to the in-out curve for %s",
    (_name, text) => {
      const ease = cubicBezierEasing(text);
      XS.forEach((x, i) => expect(ease(x)).toBeCloseTo(CHROMIUM[0][2][i], 5));
    },
  );

  it("holds 0 and 1 outside the unit interval, even for a curve that overshoots", () => {
    const ease = cubicBezierEasing("cubic-bezier(0.32, 1.12, 0.34, 1)");
    expect([ease(-0.5), ease(0), ease(1), ease(1.5)]).toEqual([0, 0, 1, 1]);
  });
});
