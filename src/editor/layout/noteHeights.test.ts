// @vitest-environment jsdom
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { AreaSettings } from "./pageFlow";
import { drawPageNotes, NoteHeights, type NoteEntry } from "./pageNotes";

const area: AreaSettings = { height: 1123, step: 1151, margin: 96, left: 0, width: 600, columns: 1, gutter: 13.333, rtl: false };
const entry = (pos: number, body: string, number = "1"): NoteEntry => ({ pos, number, body, dir: "ltr" });

// The browser's answer for a drawn notes box: 11 px of its own (the rule
// above the notes), 20 px a note and 10 px a word, read at the moment it is
// asked (so a box measured while detached answers nothing).
const realRect = HTMLElement.prototype.getBoundingClientRect;
beforeAll(() => {
  HTMLElement.prototype.getBoundingClientRect = function (this: HTMLElement) {
    if (!this.classList.contains("page-notes") || !this.closest(".page-notes-measure")) return realRect.call(this);
    const notes = [...this.querySelectorAll(".page-note-body")];
    const height = notes.reduce((sum, n) => sum + 20 + 10 * (n.textContent ?? "").split(" ").filter(Boolean).length, 11);
    return { x: 0, y: 0, top: 0, left: 0, right: 600, bottom: height, width: 600, height, toJSON: () => ({}) } as DOMRect;
  };
});
afterAll(() => {
  HTMLElement.prototype.getBoundingClientRect = realRect;
});

describe("the height of each page's notes", () => {
  it("measures a note again only when its words, its number or the page's type change, wherever the layout puts it", async () => {
    const frame = document.createElement("div");
    frame.className = "page-frame";
    const page = document.createElement("div");
    page.className = "page";
    frame.append(page);
    document.body.append(frame);
    const heights = new NoteHeights();
    let drawn = 0;
    const draw = (list: readonly NoteEntry[]) => {
      drawn++;
      return drawPageNotes(document, list, "ltr", "Go", "Go to the text");
    };
    const one = [entry(10, "two words")];
    const two = [entry(50, "one"), entry(60, "three more words", "2")];
    const moved = (list: NoteEntry[]) => list.map((e) => ({ ...e, pos: e.pos + 2 }));
    // Each step: the drawings made (an empty box once, then one a note not known yet) and the heights answered.
    const steps: { what: string; byPage: Map<number, NoteEntry[]>; before?: () => void; draws: number; heights: [number, number][] }[] = [
      { what: "first measure", byPage: new Map([[0, one], [3, two]]), draws: 4, heights: [[0, 51], [3, 91]] },
      { what: "the same notes, their marks moved by an edit before them", byPage: new Map([[0, moved(one)], [3, moved(two)]]), draws: 0, heights: [[0, 51], [3, 91]] },
      { what: "the same notes, shared out among other pages", byPage: new Map([[1, [...one, two[0]]], [4, [two[1]]]]), draws: 0, heights: [[1, 81], [4, 61]] },
      { what: "a word typed in one note", byPage: new Map([[0, [entry(10, "two words now")]], [3, two]]), draws: 1, heights: [[0, 61], [3, 91]] },
      { what: "a note's number changed", byPage: new Map([[0, [entry(10, "two words", "7")]], [3, two]]), draws: 1, heights: [[0, 51], [3, 91]] },
      { what: "the type of the page changed", before: () => { page.style.fontSize = "20px"; }, byPage: new Map([[0, one], [3, two]]), draws: 4, heights: [[0, 51], [3, 91]] },
      { what: "told that the drawing no longer holds", before: () => heights.forget(), byPage: new Map([[0, one]]), draws: 2, heights: [[0, 51]] },
      { what: "a note holding a picture, measured again every time (1)", byPage: new Map([[0, [entry(10, 'see <img src="x.png">')]]]), draws: 1, heights: [[0, 41]] },
      { what: "a note holding a picture, measured again every time (2)", byPage: new Map([[0, [entry(10, 'see <img src="x.png">')]]]), draws: 1, heights: [[0, 41]] },
    ];
    for (const step of steps) {
      step.before?.();
      drawn = 0;
      const got = heights.measure(page, area, step.byPage, draw);
      expect([step.what, drawn, [...got]]).toEqual([step.what, step.draws, step.heights]);
      // Nothing measured is left standing in the frame.
      expect(frame.querySelector(".page-notes-measure")?.childElementCount ?? 0).toBe(0);
    }
    frame.remove();
  });
});

describe("a page's notes drawn again", () => {
  const fresh = () => document.implementation.createHTMLDocument("");
  const draw = (doc: Document, list: NoteEntry[]) => drawPageNotes(doc, list, "ltr", "Go", "Go to the text").outerHTML;
  const first = [entry(10, "one <b>bold</b>", "1"), entry(40, "two", "2")];

  it.each([
    { what: "moved by an edit above them", next: [entry(12, "one <b>bold</b>", "1"), entry(42, "two", "2")] },
    { what: "one of them edited", next: [entry(10, "one <b>bolder</b>", "1"), entry(40, "two", "2")] },
    { what: "renumbered", next: [entry(10, "one <b>bold</b>", "2"), entry(40, "two", "3")] },
    { what: "turned the other way", next: [{ ...entry(10, "one <b>bold</b>", "1"), dir: "rtl" as const }, entry(40, "two", "2")] },
    { what: "one left out, one added", next: [entry(40, "two", "2"), entry(70, "three", "3")] },
  ])("$what: drawn as a first drawing of them would be", ({ next }) => {
    const doc = fresh();
    const before = drawPageNotes(doc, first, "ltr", "Go", "Go to the text");
    // What the page does to a drawing in place stays with that drawing.
    before.querySelector<HTMLElement>(".page-note")!.style.marginTop = "9px";
    before.querySelector(".page-note-body")!.textContent = "changed in place";
    const want = draw(fresh(), next);
    // Two drawings of the same notes, one on each of two pages, stand apart.
    const [one, two] = [0, 1].map(() => drawPageNotes(doc, next, "ltr", "Go", "Go to the text"));
    expect([one.outerHTML, two.outerHTML]).toEqual([want, want]);
  });
});
