import { describe, expect, it } from "vitest";
import { node, p } from "./testDocuments";
import { columnEstimates, columnShares, firstRowWidths, hasAllWidths, type ShareInput } from "./tableShares";

const px = (shares: number[] | null, available: number) => shares?.map((s) => Math.round(s * available * 100) / 100) ?? null;

describe("column shares", () => {
  const cases: { name: string; input: ShareInput; want: number[] | null }[] = [
    { name: "known widths within the line stay", input: { widths: [100, 200], natural: [0, 0], least: [48, 48], available: 600 }, want: [100, 200] },
    { name: "known widths past the line are scaled to it", input: { widths: [300, 900], natural: [0, 0], least: [48, 48], available: 600 }, want: [150, 450] },
    { name: "one width unknown, natural width within the line: the browser lays it out", input: { widths: [100, 0], natural: [200, 300], least: [48, 48], available: 600 }, want: null },
    { name: "one width unknown, natural width past the line: equal shares", input: { widths: [100, 0, 0], natural: [300, 300, 300], least: [48, 48, 48], available: 600 }, want: [200, 200, 200] },
    // 600 / 3 = 200 each; the first needs 300, the others give 100 in proportion
    // to what they have above their least widths (200-48=152 and 200-100=100).
    {
      name: "a column below its least width is raised, the others give in proportion",
      input: { widths: [0, 0, 0], natural: [400, 400, 400], least: [300, 48, 100], available: 600 },
      want: [300, 200 - (100 * 152) / 252, 200 - (100 * 100) / 252].map((w) => Math.round(w * 100) / 100),
    },
    { name: "a least width below 48 counts as 48", input: { widths: [10, 590], natural: [0, 0], least: [0, 48], available: 600 }, want: [48, 552] },
    { name: "no columns", input: { widths: [], natural: [], least: [], available: 600 }, want: null },
  ];
  it.each(cases)("$name", ({ input, want }) => {
    expect(px(columnShares(input), input.available)).toEqual(want);
  });

  it("sums to the available width when past it, even after raising", () => {
    const shares = columnShares({ widths: [0, 0, 0, 0], natural: [500, 500, 500, 500], least: [250, 60, 48, 48], available: 800 })!;
    expect(shares.reduce((a, b) => a + b, 0)).toBeCloseTo(1, 9);
    expect(shares[0] * 800).toBeCloseTo(250, 6);
  });
});

describe("what the first row and the cells give", () => {
  const cell = (attrs: Record<string, unknown>, text = "") => node("table_cell", attrs, p(text));
  const table = (...rows: ReturnType<typeof cell>[][]) => node("table", null, ...rows.map((r) => node("table_row", null, ...r)));

  it("spanned cells repeat their widths", () => {
    expect(firstRowWidths(table([cell({ colspan: 2, colwidth: [120] }), cell({ colwidth: [80] })]))).toEqual([120, 120, 80]);
    expect(firstRowWidths(table([cell({ colspan: 2, colwidth: [120, 60] }), cell({})]))).toEqual([120, 60, 0]);
  });

  it("draws by shares only when every first-row width is known", () => {
    expect(hasAllWidths(table([cell({ colwidth: [100] }), cell({ colwidth: [90] })]))).toBe(true);
    expect(hasAllWidths(table([cell({ colwidth: [100] }), cell({})]))).toBe(false);
    expect(hasAllWidths(table([cell({ colwidth: [0] }), cell({ colwidth: [90] })]))).toBe(false);
  });

  it("estimates words and formulas, and skips spanned cells", () => {
    const formula = node("math_inline", { tex: "\\frac{a^2}{b_1}" });
    const t = table(
      [cell({}, "a longest word"), cell({ colspan: 1 }, "x")],
      [node("table_cell", null, p(["ab ", formula])), cell({}, "")],
      [cell({ colspan: 2 }, "averyveryverylongspannedword")],
    );
    const { natural, least } = columnEstimates(t);
    // "a longest word": 12 letters; "longest" 7 letters.
    expect(natural[0]).toBe((12 + 3) * 7.5);
    expect(least[0]).toBe((7 + 3) * 7.5);
    // "x" is 1 character; the spanned cell does not count.
    expect(natural[1]).toBe((1 + 3) * 7.5);
    expect(least[1]).toBe(48);
  });
});
