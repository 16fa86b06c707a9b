import { describe, expect, it } from "vitest";
import { layOut, type AreaSettings, type FlowBlock, type Layout } from "./pageFlow";
import { footMargin, notesByPage, reserveRoom, type NoteEntry } from "./pageNotes";

// A small page: 100 px of usable height, blocks of 20 px (one line each, not breakable).
const area: AreaSettings = { height: 140, step: 168, margin: 20, left: 0, width: 300, columns: 1, gutter: 13.333, rtl: false };
const block = (i: number, height = 20): FlowBlock => ({
  pos: i * 10, end: i * 10 + 9, top: area.margin + i * 20, height, breakable: false, keep: 2, keepWithNext: false, keepWithPrev: false,
  isBreak: false, breakToRight: false, isFill: false, ask: 0, whole: false, lines: null, el: null as unknown as HTMLElement,
} as FlowBlock);
const note = (pos: number): NoteEntry => ({ pos, number: "1", body: "", dir: "ltr" });
const pageOf = (layout: Layout, pos: number) => notesByPage(area, layout, [note(pos)]).keys().next().value;

describe("room at the foot for the notes", () => {
  const blocks = Array.from({ length: 12 }, (_, i) => block(i));
  const lay = (reserve: (page: number) => number) => layOut({ ...area, reserve }, blocks);
  // Each note is as tall as given; a page's notes are as tall as their sum.
  const measureBy = (tall: Map<number, number>) => (byPage: Map<number, NoteEntry[]>) =>
    new Map([...byPage].map(([p, list]) => [p, list.reduce((s, e) => s + (tall.get(e.pos) ?? 0), 0)]));

  it.each([
    // Page 1 holds blocks 0 to 4 exactly: its last line with a note leaves
    // no room for it, so that line goes on to page 2 with its note.
    { what: "a note on a full page's last line goes on with its line", markBlock: 4, tall: 15, page: 1 },
    { what: "a note on a line with room below it stays on that page", markBlock: 2, tall: 30, page: 0 },
    { what: "a note too tall for the room left takes its line to the next page", markBlock: 3, tall: 60, page: 1 },
  ])("$what", ({ markBlock, tall, page }) => {
    const pos = markBlock * 10 + 3;
    const result = reserveRoom(area, [note(pos)], lay, measureBy(new Map([[pos, tall]])));
    expect(pageOf(result.layout, pos)).toBe(page);
    // The page the note is on keeps room for it, and its text stops above.
    expect(result.reserves.get(page) ?? 0).toBeGreaterThanOrEqual(tall);
    const bottom = Math.max(...result.layout.fragments.filter((f) => Math.floor(f.top / area.step) === page).map((f) => f.top + f.height));
    expect(bottom).toBeLessThanOrEqual(page * area.step + area.height - area.margin - tall + 0.5);
    expect(result.rounds).toBeLessThanOrEqual(6);
  });

  it("a note on page 1 that fits keeps the text unmoved in one round", () => {
    const pos = 13;
    const result = reserveRoom(area, [note(pos)], lay, measureBy(new Map([[pos, 0]])));
    expect(result.rounds).toBe(1);
    expect(result.layout.pages).toBe(lay(() => 0).pages);
  });

  it("a layout that never settles ends after six rounds, laid out once more with the most each page needed", () => {
    const reservesAsked: number[][] = [];
    const layCounting = (reserve: (page: number) => number) => {
      reservesAsked.push([reserve(0), reserve(1)]);
      return lay(reserve);
    };
    // Notes that grow each time they are measured (a drawing that never
    // comes to rest) and move between pages 1 and 2.
    let calls = 0;
    const needed = new Map<number, number>();
    const measure = () => {
      calls++;
      const page = calls % 2;
      const h = 10 + calls * 5;
      needed.set(page, Math.max(needed.get(page) ?? 0, h));
      return new Map([[page, h]]);
    };
    const result = reserveRoom(area, [note(13)], layCounting, measure);
    expect(calls).toBe(6);
    expect(reservesAsked).toHaveLength(7);
    expect(reservesAsked[6]).toEqual([needed.get(0), needed.get(1)]);
    expect(result.reserves.get(0)).toBe(needed.get(0));
  });

  it("a note taller than the page leaves the page some text", () => {
    const pos = 3;
    const result = reserveRoom(area, [note(pos)], lay, measureBy(new Map([[pos, 400]])));
    expect(result.reserves.get(0)).toBeLessThan(area.height - 2 * area.margin);
    expect(result.layout.fragments.some((f) => Math.floor(f.top / area.step) === 0)).toBe(true);
  });
});

describe("notes pushed to the foot", () => {
  const page = { step: 1151, height: 1123, margin: 96 };
  it.each([
    // The gap of page 1 starts at 700; notes 80 tall end at 1123 − 96.
    { reference: 700, height: 80, margin: 1123 - 96 - 80 - 700 },
    // On page 2 the foot is one step lower.
    { reference: 1151 + 900, height: 60, margin: 1151 + 1123 - 96 - 60 - 1151 - 900 },
    // Notes taller than the room left are never pulled up over the text.
    { reference: 1000, height: 80, margin: 0 },
  ])("from $reference, $height tall: margin $margin", ({ reference, height, margin }) => {
    expect(footMargin(reference, height, page)).toBeCloseTo(margin, 5);
  });
});
