import { describe, expect, it } from "vitest";
import { OpenDocuments, type DocumentFiles } from "./openDocuments";

/// A context's file operations that record what was asked of them.
function files(asked: Array<string | undefined>, filePath: string | null = null, dirty = false) {
  return {
    filePath,
    core: { docNonce: filePath ? 1 : 0, dirty },
    openFile: async (path?: string) => void asked.push(path),
  } satisfies DocumentFiles;
}

const settle = () => new Promise((r) => setTimeout(r, 0));

describe("open documents", () => {
  it("opens a launch path in the fresh first document, even before its operations arrive", async () => {
    const list = new OpenDocuments();
    const first = list.current.activeId;
    list.open("/p/Paper.tsrl");
    const asked: Array<string | undefined> = [];
    list.setFiles(first, files(asked));
    await settle();
    expect(asked).toEqual(["/p/Paper.tsrl"]);
    expect(list.current.documents.map((d) => d.id)).toEqual([first]);
  });

  it("opens a second path in a new document that becomes the shown one, never over the first", async () => {
    const list = new OpenDocuments();
    const first = list.current.activeId;
    const firstAsked: Array<string | undefined> = [];
    list.setFiles(first, files(firstAsked));
    list.open("/p/One.tsrl");
    list.open("/p/Two.tsrl");
    const [, second] = list.current.documents;
    expect(list.current.activeId).toBe(second.id);
    const secondAsked: Array<string | undefined> = [];
    list.setFiles(second.id, files(secondAsked));
    await settle();
    expect([firstAsked, secondAsked]).toEqual([["/p/One.tsrl"], ["/p/Two.tsrl"]]);
  });

  it.each([
    ["has unsaved changes", files([], null, true), { name: "Untitled", dirty: true }],
    ["was opened from a file", files([], "/p/Kept.tsrl"), { name: "Kept.tsrl", dirty: false }],
  ])("keeps the shown document that %s and opens the path beside it", async (_what, own, state) => {
    const list = new OpenDocuments();
    const first = list.current.activeId;
    list.setFiles(first, own);
    list.setState(first, state);
    list.open("/p/New.tsrl");
    expect(list.current.documents).toHaveLength(2);
    expect(list.current.activeId).not.toBe(first);
  });

  it("shows the document already open from a path instead of opening it again", async () => {
    const list = new OpenDocuments();
    const first = list.current.activeId;
    const asked: Array<string | undefined> = [];
    list.setFiles(first, files(asked, "/p/Paper.tsrl"));
    list.open("/p/Other.tsrl");
    expect(list.current.activeId).not.toBe(first);
    list.open("/p/Paper.tsrl/");
    expect(list.current.activeId).toBe(first);
    await settle();
    expect(asked).toEqual([]);
  });

  it("a path asked for twice while it is being opened opens once", async () => {
    const list = new OpenDocuments();
    list.open("/p/Paper.tsrl");
    list.open("/p/Paper.tsrl");
    const asked: Array<string | undefined> = [];
    list.setFiles(list.current.activeId, files(asked));
    await settle();
    expect(asked).toEqual(["/p/Paper.tsrl"]);
    expect(list.current.documents).toHaveLength(1);
  });

  it("a path whose opening failed can be asked for again", async () => {
    const list = new OpenDocuments();
    let calls = 0;
    list.setFiles(list.current.activeId, {
      filePath: null,
      core: { docNonce: 0, dirty: false },
      openFile: async () => {
        calls++;
        throw new Error("unreadable");
      },
    });
    list.open("/p/Broken.tsrl");
    await settle();
    list.open("/p/Broken.tsrl");
    await settle();
    expect(calls).toBe(2);
    expect(list.current.documents).toHaveLength(1);
  });

  it.each([
    ["a fresh shown document asks its own open dialog", false, [undefined], 1],
    ["a worked-on shown document: the path chosen opens in a new one", true, [], 2],
  ])("Ctrl+O: %s", async (_what, dirty, firstAsked, count) => {
    const list = new OpenDocuments();
    const first = list.current.activeId;
    const asked: Array<string | undefined> = [];
    list.setFiles(first, files(asked, null, dirty));
    list.setState(first, { name: "Untitled", dirty });
    await list.openChosen(async () => "/p/Chosen.tsrl");
    await settle();
    expect(asked).toEqual(firstAsked);
    expect(list.current.documents).toHaveLength(count);
  });

  it("nothing chosen in the dialog opens nothing", async () => {
    const list = new OpenDocuments();
    list.setState(list.current.activeId, { name: "Untitled", dirty: true });
    await list.openChosen(async () => null);
    expect(list.current.documents).toHaveLength(1);
  });

  it("lists each document's name and dirtiness as its context reports them", () => {
    const list = new OpenDocuments();
    const before = list.current;
    list.setState(before.activeId, { name: "Paper.tsrl", dirty: true });
    expect(list.current).not.toBe(before);
    expect(list.current.documents).toEqual([{ id: before.activeId, name: "Paper.tsrl", path: null, dirty: true, excerpt: "" }]);
    expect(list.anyDirty).toBe(true);
  });

  it("counts a change its editor holds as unsaved before the list hears of it", () => {
    const list = new OpenDocuments();
    const first = list.current.activeId;
    const second = list.openNew();
    const own = files([], null, false);
    list.setFiles(second, own);
    list.setState(first, { name: "Paper.tsrl", dirty: true });
    expect(list.unsaved().map((d) => d.id)).toEqual([first]);
    own.core.dirty = true;
    expect([list.unsaved().map((d) => d.id), list.anyDirty]).toEqual([[first, second], true]);
  });

  it("gives documents ids that carry the page's start, so a later run never reuses one", () => {
    const earlier = new OpenDocuments(1_700_000_000_000);
    const later = new OpenDocuments(1_700_000_100_000);
    expect(earlier.current.activeId).toBe(`doc1-${(1_700_000_000_000).toString(36)}`);
    expect(later.current.activeId).not.toBe(earlier.current.activeId);
  });

  describe("the sample", () => {
    it("is the first document only when asked, untitled, clean and without a path", () => {
      expect(new OpenDocuments(0).current.documents.map((d) => d.sample ?? false)).toEqual([false]);
      const list = new OpenDocuments(0, { sample: true });
      expect(list.current.documents.map(({ name, path, dirty, sample }) => ({ name, path, dirty, sample }))).toEqual([
        { name: "Untitled", path: null, dirty: false, sample: true },
      ]);
    });

    it("is never opened into: a launch path or a chosen file opens in a tab of its own", async () => {
      const list = new OpenDocuments(0, { sample: true });
      const tour = list.current.activeId;
      const tourAsked: Array<string | undefined> = [];
      list.setFiles(tour, files(tourAsked));
      const launched = list.open("/p/Paper.tsrl");
      expect(launched).not.toBe(tour);

      list.show(tour);
      const pick = async () => "/p/Other.tsrl";
      await list.openChosen(pick);
      const ids = list.current.documents.map((d) => d.id);
      expect(ids).toHaveLength(3);
      expect(ids[0]).toBe(tour);
      expect(list.current.activeId).toBe(ids[2]);
      await settle();
      expect(tourAsked).toEqual([]);
      expect(list.paths().map((p) => p.path)).toEqual(["/p/Paper.tsrl", "/p/Other.tsrl"]);
    });

    it("leaves the new documents blank", () => {
      const list = new OpenDocuments(0, { sample: true });
      list.openNew();
      expect(list.current.documents.map((d) => d.sample ?? false)).toEqual([true, false]);
    });
  });

  describe("copies brought back", () => {
    const copy = (id: string, name: string) => ({ id, name, path: null, at: 1, doc: { type: "doc" } });

    it("take the place of the untouched first document, keep their ids and show the first", () => {
      const list = new OpenDocuments();
      list.adopt([copy("doc1-old", "Untitled"), copy("doc2-old", "Notes")]);
      expect(list.current.documents.map(({ id, name, dirty }) => ({ id, name, dirty }))).toEqual([
        { id: "doc1-old", name: "Untitled", dirty: true },
        { id: "doc2-old", name: "Notes", dirty: true },
      ]);
      expect(list.current.documents[1].restored).toEqual(copy("doc2-old", "Notes"));
      expect(list.current.activeId).toBe("doc1-old");
      expect(list.anyDirty).toBe(true);
    });

    it("take the place of the untouched sample, and of no sample the user has changed", () => {
      const untouched = new OpenDocuments(0, { sample: true });
      untouched.setFiles(untouched.current.activeId, files([]));
      untouched.adopt([copy("doc1-old", "Notes")]);
      expect(untouched.current.documents.map((d) => [d.id, d.sample ?? false])).toEqual([["doc1-old", false]]);

      const changed = new OpenDocuments(0, { sample: true });
      const tour = changed.current.activeId;
      changed.setFiles(tour, files([], null, true));
      changed.setState(tour, { name: "Untitled", dirty: true });
      changed.adopt([copy("doc1-old", "Notes")]);
      expect(changed.current.documents.map((d) => [d.id, d.sample ?? false])).toEqual([[tour, true], ["doc1-old", false]]);
    });

    it("already open are only shown", () => {
      const list = new OpenDocuments();
      list.adopt([copy("doc1-old", "Notes")]);
      list.openNew();
      list.adopt([copy("doc1-old", "Notes")]);
      expect(list.current.documents).toHaveLength(2);
      expect(list.current.activeId).toBe("doc1-old");
    });

    it("go beside a document the user has worked on", () => {
      const list = new OpenDocuments();
      const first = list.current.activeId;
      list.setState(first, { name: "Untitled", dirty: true });
      list.adopt([copy("doc1-old", "Untitled")]);
      expect(list.current.documents.map((d) => d.id)).toEqual([first, "doc1-old"]);
      expect(list.current.activeId).toBe("doc1-old");
    });
  });

  describe("tabs, pairs and closing", () => {
    /// A list of documents named by letter, in order, the first shown.
    function lettered(letters: string) {
      const list = new OpenDocuments();
      const ids = new Map<string, string>();
      for (const [i, letter] of Array.from(letters).entries()) {
        const id = i === 0 ? list.current.activeId : list.openNew();
        list.setState(id, { name: letter, dirty: false, path: `/p/${letter}.tsrl` });
        ids.set(letter, id);
      }
      list.show(ids.get(letters[0])!);
      const letterOf = (id: string) => [...ids].find(([, v]) => v === id)![0];
      const order = () => list.current.documents.map((d) => letterOf(d.id)).join("");
      const pairShown = () => list.current.pair?.map(letterOf).join("") ?? null;
      return { list, id: (l: string) => ids.get(l)!, order, pairShown, letterOf };
    }

    it("pairing moves the right one after the left and shows the left unless one of the two was shown", () => {
      const t = lettered("ABCD");
      t.list.pairWith(t.id("B"), t.id("D"));
      expect([t.order(), t.pairShown(), t.letterOf(t.list.current.activeId)]).toEqual(["ABDC", "BD", "B"]);
      t.list.show(t.id("C"));
      t.list.pairInOrder(t.id("C"), t.id("A"));
      expect([t.order(), t.pairShown(), t.letterOf(t.list.current.activeId)]).toEqual(["ACBD", "AC", "C"]);
      t.list.swapSides();
      expect([t.order(), t.pairShown()]).toEqual(["CABD", "CA"]);
      t.list.pairWith(t.id("A"), t.id("A"));
      expect(t.pairShown()).toBe("CA");
    });

    // Tabs ABCDE with B and C paired.
    it.each([
      ["a tab moved left between the pair lands before it", "E", 2, "AEBCD"],
      ["a tab moved right between the pair lands after it", "A", 1, "BCADE"],
      ["a tab moved right onto the pair's right side lands after it", "A", 2, "BCADE"],
      ["the pair's left tab takes its partner along to the end", "B", 4, "ADEBC"],
      ["the pair's right tab takes its partner along to the start", "C", 0, "BCADE"],
      ["a tab moved past the pair to the end", "A", 99, "BCDEA"],
      ["a tab moved to before the start stays first", "D", -3, "DABCE"],
    ])("%s", (_what, moved, index, order) => {
      const t = lettered("ABCDE");
      t.list.pairWith(t.id("B"), t.id("C"));
      t.list.reorder(t.id(moved), index);
      expect(t.order()).toBe(order);
      expect(t.pairShown()).toBe("BC");
    });

    it("removing the shown tab shows the one taking its place, and a closed partner ends the pair", () => {
      const t = lettered("ABCD");
      t.list.show(t.id("B"));
      t.list.remove(t.id("B"));
      expect([t.order(), t.letterOf(t.list.current.activeId)]).toEqual(["ACD", "C"]);
      t.list.show(t.id("D"));
      t.list.remove(t.id("D"));
      expect(t.letterOf(t.list.current.activeId)).toBe("C");
      t.list.pairWith(t.id("A"), t.id("C"));
      t.list.remove(t.id("A"));
      expect([t.order(), t.pairShown(), t.letterOf(t.list.current.activeId)]).toEqual(["C", null, "C"]);
    });

    it("removing the last tab leaves one new untitled document", () => {
      const list = new OpenDocuments();
      const only = list.current.activeId;
      list.remove(only);
      expect(list.current.documents.map((d) => d.name)).toEqual(["Untitled"]);
      expect(list.current.activeId).not.toBe(only);
    });

    it("a paired blank document is not opened into", () => {
      const list = new OpenDocuments();
      const blank = list.current.activeId;
      const other = list.openNew();
      list.setState(other, { name: "B.tsrl", dirty: false, path: "/p/B.tsrl" });
      list.pairWith(blank, other);
      list.open("/p/C.tsrl");
      expect(list.current.documents).toHaveLength(3);
    });

    it("a session opens its paths in order, shows the one that was shown and pairs the two that were", async () => {
      const list = new OpenDocuments();
      list.restoreSession({ paths: ["/p/A.tsrl", "/p/B.tsrl", "/p/C.tsrl"], active: 1, pair: [0, 2] });
      const byId = new Map(list.paths().map((p) => [p.id, p.path]));
      const asked: Array<string | undefined> = [];
      for (const d of list.current.documents) list.setFiles(d.id, files(asked));
      await settle();
      expect(asked).toEqual(["/p/A.tsrl", "/p/C.tsrl", "/p/B.tsrl"]);
      expect(list.current.pair?.map((id) => byId.get(id))).toEqual(["/p/A.tsrl", "/p/C.tsrl"]);
      expect(byId.get(list.current.activeId)).toBe("/p/B.tsrl");
    });
  });
});
