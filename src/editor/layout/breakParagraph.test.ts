import { describe, expect, it } from "vitest";
import { badness, breakParagraph, fitnessClass, texBreakParams, type LineItem } from "./breakParagraph";
import { paragraphItems, setLines, spaceAmounts, spaceFactor, type ParagraphRun } from "./paragraphItems";
import totalFit from "./fixtures/total-fit.json";

const box = (width: number): LineItem => ({ kind: "box", pos: 0, width });
const glue = (width: number, stretch: number, shrink: number): LineItem => ({ kind: "glue", pos: 0, width, stretch, shrink });
const penalty = (value: number, width = 0, flagged = false): LineItem => ({ kind: "penalty", pos: 0, width, penalty: value, flagged });
const end = (): LineItem[] => [penalty(10000), glue(0, 1e9, 0), penalty(-10000, 0, true)];

function wordsToItems(words: number[], space: { width: number; stretch: number; shrink: number }): LineItem[] {
  const items: LineItem[] = [];
  words.forEach((w, i) => {
    if (i > 0) items.push(glue(space.width, space.stretch, space.shrink));
    items.push(box(w));
  });
  return [...items, ...end()];
}

describe("breakParagraph", () => {
  it("picks the total-fit breaks where first fit would differ", () => {
    const items = wordsToItems(totalFit.words, totalFit.space);
    const breaks = breakParagraph(items, totalFit.lineWidth);
    expect(breaks).toEqual(totalFit.totalFit);
    expect(breaks).not.toEqual(totalFit.firstFit);
  });

  it("takes a line width per line number", () => {
    // Line 0 is 76 wide: the first two words fill it exactly; the rest then fits line 1 of 94.
    const items = wordsToItems([33, 33, 14, 30, 30], { width: 10, stretch: 1, shrink: 1 });
    expect(breakParagraph(items, (line) => (line === 0 ? 76 : 200))).toEqual([3, 11]);
  });

  it("breaks at a hyphen only in the second pass", () => {
    // "ab-cd" on a line only as wide as "ab-": no word space to break at.
    const items: LineItem[] = [box(40), penalty(50, 5, true), box(40), ...end()];
    expect(breakParagraph(items, 45, { ...texBreakParams, tolerance: -1 })).toBeNull();
    expect(breakParagraph(items, 45)).toEqual([1, 5]);
  });

  it("answers nothing when no break fits", () => {
    expect(breakParagraph([box(500), glue(10, 1, 1), box(500), ...end()], 100)).toBeNull();
    expect(breakParagraph([], 100)).toBeNull();
  });

  it("always breaks at a forced penalty", () => {
    // A hard break after a short first word: line 0 is the word alone, unstretched by its own glue.
    const items: LineItem[] = [box(20), ...end().slice(0, 2), penalty(-10000), box(30), glue(10, 5, 3), box(30), ...end()];
    expect(breakParagraph(items, 100)).toEqual([3, 9]);
  });

  it.each([
    ["tight", -0.6, 3],
    ["decent, shrunk", -0.5, 2],
    ["decent", 0.5, 2],
    ["loose", 1, 1],
    ["very loose", 1.01, 0],
  ])("fitness class of a %s line (r %s) is %s", (_name, r, fit) => {
    expect(fitnessClass(r)).toBe(fit);
  });

  it("badness is 100 |r|³ capped at 10000", () => {
    expect([badness(0), badness(0.8), badness(-1), badness(50)]).toEqual([0, 51, 100, 10000]);
  });
});

describe("space factor", () => {
  it.each([
    ["a sentence end", "end.", 3000],
    ["a question", "why?", 3000],
    ["an initial", "J.", 1000],
    ["an abbreviation in capitals", "U.S.A.", 1000],
    ["a sentence end inside quotes", "end.\u201d", 3000],
    ["a sentence end inside a parenthesis", "(see above.)", 3000],
    ["a capital's full stop inside a parenthesis", "(A.)", 1000],
    ["a colon", "thus:", 2000],
    ["a semicolon", "so;", 1500],
    ["a comma", "one,", 1250],
    ["a plain word", "word", 1000],
  ])("after %s (%s) is %s", (_name, before, factor) => {
    expect(spaceFactor(before)).toBe(factor);
  });

  it("widens and stretches the space after a sentence, not after a capital's full stop", () => {
    const measure = (_font: string, text: string) => text.length * 6;
    const runs: ParagraphRun[] = [{ kind: "text", pos: 1, text: "Ends here. J. Smith", font: "f" }];
    const glues = paragraphItems(runs, 6, measure, 20).filter((i) => i.kind === "glue" && i.stretch < 1e9);
    expect(glues.map((g) => g.pos)).toEqual([5, 11, 14]);
    const ordinary = spaceAmounts(6, 1000);
    expect(ordinary).toEqual({ width: 6, stretch: 3, shrink: 2 });
    expect(glues[0]).toMatchObject(ordinary);
    expect(glues[1]).toMatchObject({ width: 8, stretch: 9, shrink: 2 / 3 });
    expect(glues[2]).toMatchObject(ordinary);
  });
});

describe("paragraph items", () => {
  const measure = (_font: string, text: string) => text.length * 10;
  const kinds = (items: LineItem[]) => items.map((i) => (i.kind === "box" ? "b" : i.kind === "glue" ? "g" : i.penalty < 0 ? "F" : i.flagged ? "-" : "p")).join("");

  it.each([
    ["a hyphenated word", "table", "b-b"],
    ["trailing punctuation and digits", "table,1.", "b-b"],
    ["leading punctuation", "(table", "b-b"],
    ["an apostrophe inside", "table's", "b"],
    ["a hyphen inside", "time-table", "b"],
    ["a four-letter word", "line", "b"],
  ])("%s: %s", (_name, text, shape) => {
    const items = paragraphItems([{ kind: "text", pos: 1, text, font: "f" }], 5, measure, 1 + text.length);
    expect(kinds(items)).toBe(shape + "pgF");
  });

  it("gives the hyphen's width to the hyphenation point and splits the word's width", () => {
    const items = paragraphItems([{ kind: "text", pos: 1, text: "table,", font: "f" }], 5, measure, 7);
    expect(items.slice(0, 3)).toEqual([
      { kind: "box", pos: 1, width: 20 },
      { kind: "penalty", pos: 3, width: 10, penalty: 50, flagged: true },
      { kind: "box", pos: 3, width: 40 },
    ]);
  });

  it("turns a hard break into a forced line end and a formula into a box", () => {
    const runs: ParagraphRun[] = [
      { kind: "text", pos: 1, text: "a ", font: "f" },
      { kind: "formula", pos: 3, width: 42 },
      { kind: "break", pos: 4 },
      { kind: "text", pos: 5, text: "b", font: "f" },
    ];
    expect(kinds(paragraphItems(runs, 5, measure, 6))).toBe("bgbpgFbpgF");
  });
});

describe("setting lines", () => {
  const measure = (_font: string, text: string) => text.length * 10;

  it("stretches a full line, never the last, never one ended by a hard break", () => {
    // "aa bb cc" / hard break / "dd ee": blanks drawn 10 wide, space 10.
    const runs: ParagraphRun[] = [
      { kind: "text", pos: 1, text: "aa bb cc dd", font: "f" },
      { kind: "break", pos: 12 },
      { kind: "text", pos: 13, text: "ee ff", font: "f" },
    ];
    const items = paragraphItems(runs, 10, measure, 18);
    const breaks = breakParagraph(items, 85);
    expect(breaks).not.toBeNull();
    const lines = setLines(items, breaks!, () => 85, 1);
    // "aa bb cc " is 80 drawn with two inner spaces: 5 spare, 2.5 per space.
    expect(lines).toEqual([
      { from: 1, to: 10, wordSpacing: 2.5, breakAt: { pos: 10, hyphen: false } },
      { from: 10, to: 12, wordSpacing: null, breakAt: null },
      { from: 12, to: 18, wordSpacing: null, breakAt: null },
    ]);
  });

  it("ends a line at a hyphen with the hyphen's width counted", () => {
    // "table" on a line 45 wide breaks as "ta-" / "ble"; "xx ta-" is 20+10+20+10 = 60 on 62.
    const items = paragraphItems([{ kind: "text", pos: 1, text: "xx table", font: "f" }], 10, measure, 9);
    const breaks = breakParagraph(items, 62, { ...texBreakParams, tolerance: 10000, pretolerance: -1 });
    expect(breaks).toEqual([3, 7]);
    const lines = setLines(items, breaks!, () => 62, 1);
    expect(lines[0]).toEqual({ from: 1, to: 6, wordSpacing: 2, breakAt: { pos: 6, hyphen: true } });
    expect(lines[1].wordSpacing).toBeNull();
  });
});
