import { describe, expect, it } from "vitest";
import { FormulaEditLog, editLogLimit } from "./editLog";

describe("the formula edit log", () => {
  // x, xy, xyz typed one after another (caret offsets 1, 2, 3).
  const typed = () => {
    const log = new FormulaEditLog();
    log.add({ before: "", after: "x", from: 0, to: 1 });
    log.add({ before: "x", after: "xy", from: 1, to: 2 });
    log.add({ before: "xy", after: "xyz", from: 2, to: 3 });
    return log;
  };

  it.each([
    ["an undo of the last edit", "xyz", "xy", 2],
    ["an undo of a group of edits, back through the chain", "xyz", "", 0],
    ["a redo of one edit", "xy", "xyz", 3],
    ["a redo of a group of edits", "", "xyz", 3],
  ])("finds the caret for %s", (_, was, now, caret) => {
    expect(typed().caretFor(was, now)).toBe(caret);
  });

  it("knows nothing of texts no chain of edits joins", () => {
    const log = typed();
    log.add({ before: "a", after: "ab", from: 1, to: 2 });
    expect(log.caretFor("ab", "xy")).toBeUndefined();
    expect(log.caretFor("q", "")).toBeUndefined();
  });

  it("takes the newest edit that made the text when several did", () => {
    const log = new FormulaEditLog();
    log.add({ before: "a", after: "ab", from: 1, to: 2 });
    log.add({ before: "ab", after: "a", from: 2, to: 1 });
    log.add({ before: "a", after: "ba", from: 0, to: 1 });
    expect(log.caretFor("ba", "a")).toBe(0);
  });

  it("forgets the oldest edits beyond its limit", () => {
    const log = new FormulaEditLog();
    log.add({ before: "start", after: "s0", from: 7, to: 8 });
    for (let i = 0; i < editLogLimit; i++) log.add({ before: `s${i}`, after: `s${i + 1}`, from: i, to: i + 1 });
    expect(log.caretFor("s1", "s0")).toBe(0);
    expect(log.caretFor("s0", "start")).toBeUndefined();
  });
});
