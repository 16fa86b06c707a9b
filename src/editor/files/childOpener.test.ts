import { afterEach, describe, expect, it } from "vitest";
import type { Question } from "./documentFiles";
import { openChapterFile, openChildDocument, setChildOpener } from "./childOpener";

describe("opening a chapter's file", () => {
  let remove = () => {};
  afterEach(() => remove());

  function setup(answer: 0 | 1 | null) {
    const opened: string[] = [];
    const asked: Question[] = [];
    const notices: string[] = [];
    remove = setChildOpener((path) => opened.push(path));
    const opening = (masterPath: string | null, canAsk = true) => ({
      masterPath,
      ask: canAsk ? async (q: Question) => (asked.push(q), answer) : undefined,
      notify: (text: string) => notices.push(text),
    });
    return { opened, asked, notices, opening };
  }

  it.each([
    { name: "a chapter beside the master", path: "ch1.tsrl", answer: null, opened: ["/docs/book/ch1.tsrl"], asked: 0 },
    { name: "a chapter in a folder below", path: "parts/ch2.quvex", answer: null, opened: ["/docs/book/parts/ch2.quvex"], asked: 0 },
    { name: "an absolute path, refused", path: "/home/me/secret.tsrl", answer: 1, opened: [], asked: 1 },
    { name: "an absolute path, agreed to", path: "/home/me/other.tsrl", answer: 0, opened: ["/home/me/other.tsrl"], asked: 1 },
    { name: "a path climbing out, the question dismissed", path: "../../x.tsrl", answer: null, opened: [], asked: 1 },
    { name: "a path that climbs and comes back in", path: "parts/../ch1.tsrl", answer: null, opened: ["/docs/book/parts/../ch1.tsrl"], asked: 0 },
    { name: "a file that is no document", path: "run.sh", answer: 0, opened: [], asked: 0 },
    { name: "a document named like one in another case", path: "CH3.TSRL", answer: null, opened: ["/docs/book/CH3.TSRL"], asked: 0 },
  ])("$name", async ({ path, answer, opened, asked }) => {
    const s = setup(answer as 0 | 1 | null);
    await openChapterFile(path, s.opening("/docs/book/master.tsrl"));
    expect(s.opened).toEqual(opened);
    expect(s.asked).toHaveLength(asked);
  });

  it("says why a file that is no document does not open", async () => {
    const s = setup(0);
    expect(await openChapterFile("notes.txt", s.opening("/d/m.tsrl"))).toBe(false);
    expect(s.notices).toEqual(["Only Tessarel documents open as chapters, and notes.txt is not one."]);
  });

  it("opens nothing outside the folder when it cannot ask, and nothing relative for an unsaved master", async () => {
    const s = setup(0);
    expect(await openChapterFile("/elsewhere/c.tsrl", s.opening("/d/m.tsrl", false))).toBe(false);
    expect(await openChapterFile("c.tsrl", s.opening(null))).toBe(false);
    expect(s.opened).toEqual([]);
  });

  it("openChildDocument hands a non-empty path to the one registered opener", () => {
    const s = setup(null);
    expect(openChildDocument("")).toBe(false);
    expect(openChildDocument("/a.tsrl")).toBe(true);
    const other: string[] = [];
    const takeOff = setChildOpener((p) => other.push(p));
    openChildDocument("/b.tsrl");
    remove();
    expect(openChildDocument("/c.tsrl")).toBe(true);
    takeOff();
    expect(openChildDocument("/d.tsrl")).toBe(false);
    expect([s.opened, other]).toEqual([["/a.tsrl"], ["/b.tsrl", "/c.tsrl"]]);
  });
});
