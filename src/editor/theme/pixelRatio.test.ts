import { expect, it } from "vitest";
import { isFractionalRatio } from "./pixelRatio";

it.each([
  [1, false],
  [2, false],
  [3, false],
  [1.25, true],
  [1.5, true],
  [1.75, true],
  [0.9, true],
  [1.005, false],
  [1.995, false],
  [1.01, true],
  [2.99, true],
])("a pixel ratio of %d is fractional: %s", (ratio, fractional) => {
  expect(isFractionalRatio(ratio)).toBe(fractional);
});
