import { describe, expect, it } from "vitest";
import { FormulaEditor } from "./editor";
import { placeLimits } from "./limits";

/// The formula after placing the limits with the caret at the start or the end.
function placed(latex: string, at: "start" | "end", arg?: string): { latex: string; moved: boolean } {
  const ed = new FormulaEditor(latex);
  if (at === "start") ed.toStart();
  else ed.toEnd();
  const before = ed.focus.index;
  expect(placeLimits(ed, arg)).toBe(true);
  return { latex: ed.latex, moved: ed.focus.index !== before };
}

describe("placing a big operator's limits", () => {
  it.each<[string, "start" | "end", string | undefined, string, boolean]>([
    ["\\sum_{i}x", "start", undefined, "\\sum\\nolimits_{i}x", true],
    ["x+\\sum_{i}", "end", undefined, "x+\\sum\\nolimits_{i}", false],
    ["\\int_{0}^{1}y", "start", undefined, "\\int\\limits_{0}^{1}y", true],
    ["\\sum\\limits_{i}x", "start", undefined, "\\sum_{i}x", true],
    ["y\\int\\nolimits", "end", undefined, "y\\int", false],
    ["\\sum x", "start", "limits", "\\sum\\limits x", true],
    ["\\lim\\limits x", "start", "nolimits", "\\lim\\nolimits x", true],
    ["a+b", "end", undefined, "a+b", false],
    ["\\alpha x", "start", undefined, "\\alpha x", false],
  ])("%s with the caret at the %s and %s gives %s", (latex, at, arg, expected, moved) => {
    expect(placed(latex, at, arg)).toEqual({ latex: expected, moved });
  });
});
