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
    expect(list.current.documents).toEqual([{ id: before.activeId, name: "Paper.tsrl", dirty: true }]);
    expect(list.anyDirty).toBe(true);
  });

  it("gives documents ids that carry the page's start, so a later run never reuses one", () => {
    const earlier = new OpenDocuments(1_700_000_000_000);
    const later = new OpenDocuments(1_700_000_100_000);
    expect(earlier.current.activeId).toBe(`doc1-${(1_700_000_000_000).toString(36)}`);
    expect(later.current.activeId).not.toBe(earlier.current.activeId);
  });

  describe("copies brought back", () => {
    const copy = (id: string, name: string) => ({ id, name, path: null, at: 1, doc: { type: "doc" } });

    it("take the place of the untouched first document, keep their ids and show the first", () => {
      const list = new OpenDocuments();
      list.restore([copy("doc1-old", "Untitled"), copy("doc2-old", "Notes")]);
      expect(list.current.documents.map(({ id, name, dirty }) => ({ id, name, dirty }))).toEqual([
        { id: "doc1-old", name: "Untitled", dirty: true },
        { id: "doc2-old", name: "Notes", dirty: true },
      ]);
      expect(list.current.documents[1].restored).toEqual(copy("doc2-old", "Notes"));
      expect(list.current.activeId).toBe("doc1-old");
      expect(list.anyDirty).toBe(true);
    });

    it("go beside a document the user has worked on", () => {
      const list = new OpenDocuments();
      const first = list.current.activeId;
      list.setState(first, { name: "Untitled", dirty: true });
      list.restore([copy("doc1-old", "Untitled")]);
      expect(list.current.documents.map((d) => d.id)).toEqual([first, "doc1-old"]);
      expect(list.current.activeId).toBe("doc1-old");
    });
  });
});
