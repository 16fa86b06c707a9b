import { describe, expect, it } from "vitest";
import { OpenDocuments } from "../window/openDocuments";
import type { EditorOperations } from "../provider/EditorProvider";
import { dropTarget } from "./dropTarget";

/// Open documents whose contexts arrive a moment after each document is
/// added, as the root's do, and open a path as `opens` says.
function documents({ opens = (_path: string): boolean => true }: { opens?: (path: string) => boolean } = {}) {
  const list = new OpenDocuments();
  const apis = new Map<string, EditorOperations>();
  const attach = (id: string) => {
    const ops = {
      filePath: null as string | null,
      dirty: false,
      view: null,
      core: { docNonce: 0, dirty: false, state: { doc: { id } } },
      async openFile(path?: string | null) {
        await Promise.resolve();
        if (!path || !opens(path)) return false;
        ops.filePath = path;
        ops.core = { ...ops.core, docNonce: 1 };
        list.setFiles(id, ops as never);
        list.setState(id, { name: path.slice(path.lastIndexOf("/") + 1), dirty: false, path });
        return true;
      },
    };
    apis.set(id, ops as unknown as EditorOperations);
    list.setFiles(id, ops as never);
  };
  const attachNew = () => {
    for (const d of list.current.documents) if (!apis.has(d.id)) setTimeout(() => attach(d.id), 5);
  };
  attachNew();
  list.subscribe(attachNew);
  const closed: string[] = [];
  const target = () => dropTarget({ list, apis, native: { isDesktop: true }, closeTab: (id) => closed.push(id), every: 20 });
  return { list, apis, target, closed };
}

const settle = (ms = 30) => new Promise((r) => setTimeout(r, ms));

describe("the drop target", () => {
  it("opens a dropped path in a new tab when asked not to open it into the target, and answers its id once it opened", async () => {
    const { list, target } = documents();
    await settle();
    const first = list.current.activeId;
    const answer = await target().openDocument({ name: "Paper.tsrl", path: "/p/Paper.tsrl" }, { intoTarget: false });
    expect(answer).toEqual({ id: expect.any(String) });
    const id = (answer as { id: string }).id;
    expect(id).not.toBe(first);
    expect(list.current.documents.map((d) => [d.id === first, d.path])).toEqual([[true, null], [false, "/p/Paper.tsrl"]]);
    expect(list.current.activeId).toBe(id);
  });

  it("shows a document that is open already instead of opening it again", async () => {
    const { list, target } = documents();
    await settle();
    const opened = (await target().openDocument({ name: "A.tsrl", path: "/p/A.tsrl" })) as { id: string };
    list.openNew();
    const again = await target().openDocument({ name: "A.tsrl", path: "/p/A.tsrl" }, { intoTarget: false });
    expect(again).toEqual({ id: opened.id });
    expect(list.current.activeId).toBe(opened.id);
  });

  it("closes the untouched tab it made when the opening fails, and says the opening told the user", async () => {
    const { list, target } = documents({ opens: () => false });
    await settle();
    const before = list.current.documents.map((d) => d.id);
    const answer = await target().openDocument({ name: "Bad.tsrl", path: "/p/Bad.tsrl" }, { intoTarget: false });
    expect(answer).toMatchObject({ error: expect.any(String), reported: true });
    expect(list.current.documents.map((d) => d.id)).toEqual(before);
  });

  it("fails when the tab is closed before the document opened", async () => {
    let release: () => void = () => {};
    const held = new Promise<void>((r) => (release = r));
    const { list, target } = documents({ opens: () => false });
    await settle();
    const opening = target().openDocument({ name: "Slow.tsrl", path: "/p/Slow.tsrl" }, { intoTarget: false });
    const id = list.current.activeId;
    list.remove(id);
    release();
    await held;
    expect(await opening).toEqual({ error: "Its tab was closed before it opened." });
  });

  it("refuses a source with neither a path nor a file", async () => {
    const { target } = documents();
    expect(await target().openDocument({ name: "x" })).toEqual({ error: "Not a kind of file Tessarel opens" });
  });

  it("closes a document it opened without a question while it is unchanged, and any other through the tab's close", async () => {
    const { list, apis, target, closed } = documents();
    await settle();
    const t = target();
    const opened = (await t.openDocument({ name: "A.tsrl", path: "/p/A.tsrl" }, { intoTarget: false })) as { id: string };
    await t.closeDocument(opened.id);
    expect(list.current.documents.some((d) => d.id === opened.id)).toBe(false);
    expect(closed).toEqual([]);

    const other = (await t.openDocument({ name: "B.tsrl", path: "/p/B.tsrl" }, { intoTarget: false })) as { id: string };
    const ops = apis.get(other.id) as unknown as { core: { state: { doc: unknown } } };
    ops.core = { ...ops.core, state: { doc: { changed: true } } };
    await t.closeDocument(other.id);
    expect(closed).toEqual([other.id]);
  });

  it("puts no picture in without a document view", async () => {
    const { target } = documents();
    await settle();
    expect(() => target().insertPicture({ src: "data:image/png;base64,", name: "a.png" })).toThrow("There is no document open to put it in.");
  });
});
