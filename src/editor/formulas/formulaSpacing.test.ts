// The spacing between a formula's lines: the stored values, what they give
// the drawing and the LaTeX, and the numbers the dialog reads.
import { describe, expect, it } from "vitest";
import {
  addedPoints, emGap, inRange, normalDistance, pointsRange, readSpacing, readTypedNumber, shownSpacing, spacingOf, storedSpacing,
  timesForm, timesRange, withRowGap,
} from "./formulaSpacing";

describe("spacing values", () => {
  it.each([
    [0, { kind: "multiple", times: 1 }],
    ["0", { kind: "multiple", times: 1 }],
    [2.5, { kind: "added", points: 2.5 }],
    ["1.5x", { kind: "multiple", times: 1.5 }],
    [" 1.15 X ", { kind: "multiple", times: 1.15 }],
    ["18pt", { kind: "exactly", points: 18 }],
    ["18 PT", { kind: "exactly", points: 18 }],
    ["3", { kind: "added", points: 3 }],
    ["", null],
    ["1.5em", null],
    ["x", null],
    ["pt", null],
    [null, null],
    [Number.NaN, null],
  ])("%j reads as %j", (v, expected) => {
    expect(readSpacing(v)).toEqual(expected);
  });

  it.each([[10, 15], [11, 16.6], [12, 17.5], [14, 19.8]])("the normal distance of a %i pt document is %f pt", (size, normal) => {
    expect(normalDistance(size)).toBeCloseTo(normal, 9);
  });
});

describe("in a 12 pt document (a normal distance of 17.5 pt)", () => {
  const normal = 17.5;
  // The drawing takes the times form, as the formula's decoration hands it on.
  it.each([
    { name: "1.5x draws the rows 0.75 em further apart than single", v: "1.5x", added: 8.75, times: "1.5x", em: "0.75em" },
    { name: "18pt is 18/17.5 times single, 0.5 pt added", v: "18pt", added: 0.5, times: "1.0286x", em: "0.043em" },
    { name: "0.5 pt added", v: 0.5, added: 0.5, times: "1.0286x", em: "0.043em" },
    { name: "single adds nothing and draws no gap", v: "1x", added: 0, times: "1x", em: null },
    { name: "exactly 12 pt takes the lines closer", v: "12pt", added: -5.5, times: "0.6857x", em: "-0.471em" },
  ])("$name", ({ v, added, times, em }) => {
    const s = readSpacing(v)!;
    expect(addedPoints(s, normal)).toBeCloseTo(added, 9);
    expect(timesForm(s, normal)).toBe(times);
    expect(emGap(readSpacing(timesForm(s, normal))!, 12)).toBe(em);
  });
});

describe("the gap in em for a drawn size", () => {
  it.each([
    ["a multiple, whatever the size", { kind: "multiple", times: 2 } as const, 9, "1.5em"],
    ["exactly, less the 1.5 em of a normal line", { kind: "exactly", points: 24 } as const, 12, "0.5em"],
    ["added points, in ems of the drawn size", { kind: "added", points: 6 } as const, 12, "0.5em"],
    ["below a thousandth of an em, none", { kind: "added", points: 0.01 } as const, 12, null],
  ])("%s", (_, s, size, em) => {
    expect(emGap(s, size)).toBe(em);
  });
});

describe("what a formula's decoration carries", () => {
  it.each([
    { name: "its own value", formula: { rowGap: "1.5x" }, docAttrs: { fontSize: 12 }, expected: { rowGap: 8.75, spacing: "1.5x" } },
    { name: "else the document's", formula: { rowGap: null }, docAttrs: { fontSize: 10, mathRowGap: "2x" }, expected: { rowGap: 15, spacing: "2x" } },
    { name: "an own value that is none falls to the document's", formula: { rowGap: "wide" }, docAttrs: { mathRowGap: 0.5 }, expected: { rowGap: 0.5, spacing: "1.0286x" } },
    { name: "single spacing carries nothing", formula: { rowGap: "1x" }, docAttrs: { mathRowGap: "2x" }, expected: null },
    { name: "the default carries nothing", formula: {}, docAttrs: {}, expected: null },
  ])("$name", ({ formula, docAttrs, expected }) => {
    const got = spacingOf(formula, docAttrs);
    if (expected === null) expect(got).toBeNull();
    else {
      expect(got!.spacing).toBe(expected.spacing);
      expect(got!.rowGap).toBeCloseTo(expected.rowGap, 9);
    }
  });
});

describe("the gap written into LaTeX", () => {
  it.each([
    ["after every line break of the alignment", "\\begin{aligned}a&=b\\\\c&=d\\\\e\\end{aligned}", 3.5, "\\begin{aligned}a&=b\\\\[3.5pt]c&=d\\\\[3.5pt]e\\end{aligned}"],
    ["a gap already written is left alone", "\\begin{aligned}a\\\\[2pt]b\\\\ c\\end{aligned}", 3.5, "\\begin{aligned}a\\\\[2pt]b\\\\[3.5pt] c\\end{aligned}"],
    ["a bracket after a blank is the row's text, and the gap goes before it", "\\begin{gather}a\\\\ [2]b\\end{gather}", 1, "\\begin{gather}a\\\\[1.0pt] [2]b\\end{gather}"],
    ["only the outermost alignment, not a matrix inside", "\\begin{align}x&=\\begin{pmatrix}1\\\\2\\end{pmatrix}\\\\y\\end{align}", 1, "\\begin{align}x&=\\begin{pmatrix}1\\\\2\\end{pmatrix}\\\\[1.0pt]y\\end{align}"],
    ["nothing inside braces or comments", "\\begin{split}a{\\\\}b % c\\\\d\n\\\\e\\end{split}", 2, "\\begin{split}a{\\\\}b % c\\\\d\n\\\\[2.0pt]e\\end{split}"],
    ["a text gap as it is", "\\begin{multline*}a\\\\b\\end{multline*}", "0.75em", "\\begin{multline*}a\\\\[0.75em]b\\end{multline*}"],
    ["an empty gap changes nothing", "\\begin{aligned}a\\\\b\\end{aligned}", "", "\\begin{aligned}a\\\\b\\end{aligned}"],
    ["a line break outside any alignment is not touched", "\\begin{cases}a\\\\b\\end{cases}", 2, "\\begin{cases}a\\\\b\\end{cases}"],
    ["the alignment inside an equation", "\\begin{equation}\n\\begin{aligned}a\\\\b\\end{aligned}\n\\end{equation}", 8.75, "\\begin{equation}\n\\begin{aligned}a\\\\[8.8pt]b\\end{aligned}\n\\end{equation}"],
  ])("%s", (_, tex, gap, expected) => {
    expect(withRowGap(tex, gap)).toBe(expected);
  });
});

describe("what the dialog reads", () => {
  it.each([
    ["1.5", 1.5],
    ["١٫٥", 1.5],
    ["۱٫۲۵", 1.25],
    ["1,15", 1.15],
    ["١٨", 18],
    [" 2 ", 2],
    ["1.2.3", Number.NaN],
    ["", Number.NaN],
    ["abc", Number.NaN],
  ])("%j is %f", (text, value) => {
    expect(readTypedNumber(text)).toBe(value);
  });

  it.each([
    { name: "times below 0.8 beyond the tolerance", value: 0.78, range: timesRange(17.5), got: null },
    { name: "times just below 0.8 are taken as 0.8", value: 0.795, range: timesRange(17.5), got: 0.8 },
    { name: "times up to 144 points' worth", value: 144 / 17.5, range: timesRange(17.5), got: 144 / 17.5 },
    { name: "points below 0.8 of normal", value: 13.9, range: pointsRange(17.5), got: null },
    { name: "points just over 144 are 144", value: 144.004, range: pointsRange(17.5), got: 144 },
    { name: "points over 144 beyond the tolerance", value: 144.01, range: pointsRange(17.5), got: null },
  ])("$name", ({ value, range, got }) => {
    expect(inRange(value, range)).toBe(got);
  });

  it.each([
    { name: "a preset", v: "1.5x", shown: { mode: "preset", times: 1.5 } },
    { name: "a multiple", v: "1.3x", shown: { mode: "multiple", times: 1.3 } },
    { name: "exactly", v: "18pt", shown: { mode: "exactly", points: 18 } },
    { name: "an added value as the multiple it makes", v: 3.5, shown: { mode: "multiple", times: 1.2 } },
    { name: "none as single", v: null, shown: { mode: "preset", times: 1 } },
  ])("shows $name", ({ v, shown }) => {
    expect(shownSpacing(readSpacing(v), 17.5)).toMatchObject(shown);
  });

  it.each([
    [{ kind: "multiple", times: 1.5 } as const, "1.5x"],
    [{ kind: "exactly", points: 18 } as const, "18pt"],
    [{ kind: "added", points: 0.5 } as const, 0.5],
  ])("stores %j as %j", (s, stored) => {
    expect(storedSpacing(s)).toBe(stored);
  });
});
