import { describe, expect, it } from "vitest";
import { areaBox, layOut, layoutGaps, type AreaSettings, type FlowBlock, type Fragment } from "./pageFlow";

// Pages 1000 px high, 28 px apart, margins of 100: 800 px of text a page,
// page n's text running from (n − 1) × 1028 + 100 to (n − 1) × 1028 + 900.
const page: AreaSettings = { height: 1000, step: 1028, margin: 100, left: 96, width: 600, columns: 1, gutter: 13.333, rtl: false };
const pitch = 20;

/// Builds a flow from block makers laid one under the other from the top margin.
function flow(...makers: ((top: number, pos: number) => FlowBlock)[]): FlowBlock[] {
  const out: FlowBlock[] = [];
  let top = 100;
  let pos = 0;
  for (const make of makers) {
    const b = make(top, pos);
    out.push(b);
    top += b.height;
    pos = b.end + 1;
  }
  return out;
}

/// A paragraph of n lines of 20 px, its line i starting at position pos + 1 + 10i.
const para = (n: number) => (top: number, pos: number): FlowBlock => ({
  pos, end: pos + 10 * n + 1, top, height: n * pitch, breakable: n >= 2,
  lines: n >= 2 ? { tops: [...Array(n).keys()].map((i) => i * pitch), bottoms: [...Array(n).keys()].map((i) => (i + 1) * pitch), position: (i: number) => pos + 1 + 10 * i } : null,
});
const heading = (top: number, pos: number): FlowBlock => ({ pos, end: pos + 5, top, height: 30, keepWithNext: true });
const box = (height: number) => (top: number, pos: number): FlowBlock => ({ pos, end: pos + 1, top, height });
const formula = (height: number) => (top: number, pos: number): FlowBlock => ({ pos, end: pos + 1, top, height, keepWithPrev: true });
const pageBreak = (toRight = false) => (top: number, pos: number): FlowBlock => ({ pos, end: pos + 1, top, height: 0, isBreak: true, breakToRight: toRight });
const fill = (top: number, pos: number): FlowBlock => ({ pos, end: pos + 1, top, height: 0, isFill: true });

const pageOf = (f: Fragment) => Math.floor(f.area / page.columns) + 1;
/// Each fragment of the block at `index` as [page, first line, lines or height].
function pieces(blocks: FlowBlock[], fragments: Fragment[], index: number): [number, number, number][] {
  const b = blocks[index];
  return fragments.filter((f) => f.end === b.end).map((f) => [pageOf(f), f.line, b.lines ? Math.round(f.height / pitch) : f.height]);
}

describe("flowing blocks into pages", () => {
  it.each([
    // name, blocks, block looked at, its pieces [page, first line, lines], page count
    ["a heading at the foot moves on with the first two lines after it", flow(para(38), heading, para(10)), 1, [[2, 0, 30]], 2],
    ["and the paragraph after it stays whole beneath it", flow(para(38), heading, para(10)), 2, [[2, 0, 10]], 2],
    ["a heading with room for two lines below it stays", flow(para(36), heading, para(10)), 1, [[1, 0, 30]], 2],
    ["a 3-line paragraph at a page's end is not split", flow(para(38), para(3)), 1, [[2, 0, 3]], 2],
    ["a 5-line paragraph splits 3 + 2", flow(para(37), para(5)), 1, [[1, 0, 3], [2, 3, 2]], 2],
    ["with room for 4 lines it still leaves 2 for the next page", flow(para(36), para(5)), 1, [[1, 0, 3], [2, 3, 2]], 2],
    ["with room for 1 line it moves whole", flow(para(39), para(5)), 1, [[2, 0, 5]], 2],
    ["a long paragraph runs over four pages", flow(para(30), para(100)), 1, [[1, 0, 10], [2, 10, 40], [3, 50, 40], [4, 90, 10]], 4],
    ["a page break continues on the next page", flow(para(2), pageBreak(), para(2)), 2, [[2, 0, 2]], 2],
    ["a cleardoublepage on page 1 continues on page 3", flow(para(2), pageBreak(true), para(2)), 2, [[3, 0, 2]], 3],
    ["a cleardoublepage on page 2 continues on page 3", flow(para(2), pageBreak(), para(2), pageBreak(true), para(2)), 4, [[3, 0, 2]], 3],
    ["a block taller than a page starts a new page and overflows it", flow(para(2), box(1200), para(2)), 1, [[2, 0, 1200]], 3],
    ["what follows an overflowing block goes on where it reached", flow(para(2), box(1200), para(2)), 2, [[3, 0, 2]], 3],
  ] as const)("%s", (_name, blocks, index, expected, pages) => {
    const layout = layOut(page, blocks);
    expect(pieces(blocks, layout.fragments, index)).toEqual(expected);
    expect(layout.pages).toBe(pages);
  });

  it("a split piece continues with its first line at the next page's top, and starts at its line's position", () => {
    const blocks = flow(para(37), para(5));
    const [, rest] = layOut(page, blocks).fragments.filter((f) => f.end === blocks[1].end);
    expect(rest).toMatchObject({ top: 1128, partial: true, first: false, pos: blocks[1].lines!.position(3) });
  });

  it("a framed block whose first line stands below its top keeps on its page only the lines that end inside it", () => {
    // A program of 40 lines of 20 px, its first line 34 px below its top (its
    // border, padding and label) and 12 px of padding under its last, set
    // 500 px down page 1: 18 lines end by the page's foot at 900, a 19th would end at 914.
    const framed = (top: number, pos: number): FlowBlock => {
      const b = para(40)(top, pos);
      const lines = b.lines!;
      return { ...b, height: 34 + b.height + 12, keep: 1, lines: { ...lines, tops: lines.tops.map((t) => t + 34), bottoms: lines.bottoms.map((t) => t + 34) } };
    };
    const blocks = flow(para(20), framed);
    const [first, rest] = layOut(page, blocks).fragments.filter((f) => f.end === blocks[1].end);
    expect(first).toMatchObject({ top: 500, line: 0 });
    expect(first.top + first.height).toBeLessThanOrEqual(900);
    expect(rest).toMatchObject({ line: 18, top: 1128, pos: blocks[1].lines!.position(18) });
  });

  it("a block that moves on whole after a failed split starts where the block does, not inside it", () => {
    const blocks = flow(para(38), para(3));
    const moved = layOut(page, blocks).fragments.filter((f) => f.end === blocks[1].end);
    expect(moved).toEqual([expect.objectContaining({ pos: blocks[1].pos, line: 0, partial: false, first: true, top: 1128 })]);
  });

  it("a vertical fill pushes the rest of its page to the page's foot", () => {
    const blocks = flow(para(2), fill, para(2), box(40));
    const layout = layOut(page, blocks);
    const last = layout.fragments[layout.fragments.length - 1];
    expect(last.top + last.height).toBe(900);
    expect(layout.pages).toBe(1);
  });

  it("a fill followed by more than a page of text is an ordinary block", () => {
    const blocks = flow(para(2), fill, para(50));
    const layout = layOut(page, blocks);
    const after = layout.fragments.find((f) => f.end === blocks[2].end)!;
    expect(after.top).toBe(140);
  });

  it("a displayed formula that does not fit takes the paragraph's last two lines along", () => {
    const blocks = flow(para(30), para(8), formula(60));
    const layout = layOut(page, blocks);
    expect(pieces(blocks, layout.fragments, 1)).toEqual([[1, 0, 6], [2, 6, 2]]);
    expect(pieces(blocks, layout.fragments, 2)).toEqual([[2, 0, 60]]);
  });

  it("a page area with no usable height gives one empty page", () => {
    expect(layOut({ ...page, margin: 500 }, flow(para(5)))).toEqual({ fragments: [], pages: 1 });
  });

  it("the last page of a two-column document is balanced", () => {
    const two = { ...page, columns: 2 };
    const blocks = flow(...Array.from({ length: 10 }, () => para(1)));
    const layout = layOut(two, blocks);
    expect(layout.fragments.map((f) => f.area)).toEqual([0, 0, 0, 0, 0, 1, 1, 1, 1, 1]);
    expect(layout.pages).toBe(1);
  });

  it("two columns fill one after the other, and the last page's are balanced", () => {
    const two = { ...page, columns: 2 };
    const blocks = flow(para(60), para(60));
    const layout = layOut(two, blocks);
    expect(layout.fragments.map((f) => [f.area, Math.round(f.height / pitch)])).toEqual([[0, 40], [1, 20], [1, 20], [2, 20], [3, 20]]);
  });

  it("columns are counted from the right in a right-to-left document", () => {
    const two = { ...page, columns: 2, gutter: 20, width: 620 };
    expect([areaBox(two, 0).left, areaBox(two, 1).left]).toEqual([96, 96 + 320]);
    expect([areaBox({ ...two, rtl: true }, 0).left, areaBox({ ...two, rtl: true }, 1).left]).toEqual([96 + 320, 96]);
  });

  it("gaps are the room each pushed fragment needs before it", () => {
    const blocks = flow(para(37), para(5), pageBreak(), para(2));
    const layout = layOut(page, blocks);
    const gaps = layoutGaps(page, layout);
    // The split skips page 1's bottom margin, the sheets' gap and page 2's top margin;
    // the break leaves page 2 all but the two lines it holds.
    expect(gaps).toEqual([
      { pos: blocks[1].lines!.position(3), line: 3, height: 100 + 28 + 100, page: 0 },
      { pos: blocks[3].pos, line: 0, height: 1028 - 40, page: 1 },
    ]);
  });
});
