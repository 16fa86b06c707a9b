import { undo } from "prosemirror-history";
import type { Node as PMNode } from "prosemirror-model";
import { describe, expect, it } from "vitest";
import { doc, node, p } from "../document/testDocuments";
import { packFile, unpackFile, type VersionEntry } from "../document/tsrlFile";
import { EditorCore } from "../editing/editorCore";
import type { FileNotice } from "../files/documentFiles";
import { versionOperations, type VersionLists } from "./versionOps";

// The file side as a plain record: the lists, a path, and the saves made.
function setup(start: PMNode, options: { path?: string | null; writer?: string } = {}) {
  const core = new EditorCore({ doc: start });
  const notices: FileNotice[] = [];
  const saves: string[] = [];
  let clock = 1_000_000;
  const files: VersionLists & { kept: VersionEntry[]; binned: VersionEntry[] } = {
    kept: [],
    binned: [],
    get versions() {
      return this.kept;
    },
    get deletedVersions() {
      return this.binned;
    },
    filePath: options.path === undefined ? "/docs/paper.tsrl" : options.path,
    setVersions(kept, binned) {
      this.kept = kept;
      this.binned = binned;
    },
    async save() {
      saves.push(packFile(core.state.doc, files.kept, files.binned));
      core.markSaved();
      return true;
    },
  };
  const ops = versionOperations({
    core,
    files,
    notify: (n) => notices.push(n),
    writer: () => options.writer ?? null,
    now: () => (clock += 1000),
  });
  const type = (text: string) => core.apply(core.state.tr.insertText(text, 1));
  const setText = (blocks: PMNode) => core.apply(core.state.tr.replaceWith(0, core.state.doc.content.size, blocks.content));
  const texts = () => {
    const out: string[] = [];
    core.state.doc.forEach((b) => out.push(b.textContent));
    return out;
  };
  const last = () => notices[notices.length - 1];
  return { core, ops, files, notices, saves, type, setText, texts, last };
}

describe("keeping", () => {
  it("keeps a version at the front, saves the file and says so", async () => {
    const s = setup(doc(p("one")), { writer: "Dana" });
    const kept = await s.ops.keepVersion("  First ", " why ");
    expect(kept).toMatchObject({ kept: true });
    expect(s.files.kept).toMatchObject([{ name: "First", message: "why", by: "Dana" }]);
    expect(s.last()).toEqual({ kind: "success", text: "Kept “First” — saved" });
    const reread = unpackFile(s.saves[0]);
    expect(reread.ok && reread.versions.map((v) => v.name)).toEqual(["First"]);
    expect(s.core.dirty).toBe(false);
  });

  it("without a path the document is left unsaved and told so", async () => {
    const s = setup(doc(p("one")), { path: null });
    await s.ops.keepVersion("First");
    expect(s.core.dirty).toBe(true);
    expect(s.last()).toEqual({ kind: "info", text: "Kept “First” — save the document to keep it" });
  });

  it.each([
    ["an empty name", "  ", { kept: false, why: "empty" }, null],
    ["a name that differs only in case", "Draft", { kept: false, why: "name" }, "There is already a version called “Draft”"],
    ["an unchanged document", "Other", { kept: false, why: "content" }, "Nothing has changed since “draft”"],
  ])("refuses %s", async (_name, name, expected, text) => {
    const s = setup(doc(p("one")));
    await s.ops.keepVersion("draft");
    const count = s.notices.length;
    expect(await s.ops.keepVersion(name)).toMatchObject({ ...expected, ...(expected.why !== "empty" ? { clash: s.files.kept[0].id } : {}) });
    expect(s.files.kept).toHaveLength(1);
    expect(s.notices.slice(count).map((n) => n.text)).toEqual(text ? [text] : []);
  });

  it("names the newest version holding the document", async () => {
    const s = setup(doc(p("one")));
    await s.ops.keepVersion("Old");
    s.type("x");
    await s.ops.keepVersion("New");
    s.type("y");
    s.core.apply(s.core.state.tr.delete(1, 2));
    s.core.apply(s.core.state.tr.delete(1, 2));
    s.type("x");
    expect(await s.ops.keepVersion("Again")).toMatchObject({ kept: false, why: "content" });
    expect(s.last().text).toBe("Nothing has changed since “New”");
  });

  it("a binned name is taken, a binned document is offered back", async () => {
    const s = setup(doc(p("one")));
    await s.ops.keepVersion("Gone");
    s.ops.forgetVersion(s.files.kept[0].id);
    expect(await s.ops.keepVersion("gone")).toEqual({ kept: false, why: "name" });
    expect(s.last().text).toBe("“gone” is in the bin — that name is taken until you empty it");
    expect(await s.ops.keepVersion("Fresh")).toEqual({ kept: false, why: "binned", clash: s.files.binned[0].id });
  });
});

describe("describing", () => {
  it("renames, drops an emptied description, and refuses a name in use", async () => {
    const s = setup(doc(p("a")));
    await s.ops.keepVersion("One", "first try");
    s.type("b");
    await s.ops.keepVersion("Two");
    s.type("c");
    await s.ops.keepVersion("Gone");
    s.ops.forgetVersion(s.files.kept[0].id);
    const [two, one] = s.files.kept;
    s.core.markSaved();
    expect(s.ops.describeVersion(one.id, { name: " Uno ", message: "  " })).toBe("ok");
    expect(s.files.kept[1]).toMatchObject({ name: "Uno" });
    expect("message" in s.files.kept[1]).toBe(false);
    expect(s.core.dirty).toBe(true);
    const count = s.notices.length;
    expect(s.ops.describeVersion(two.id, { name: "uno" })).toBe("duplicate");
    expect(s.ops.describeVersion(two.id, { name: "GONE" })).toBe("duplicate");
    expect(s.ops.describeVersion(two.id, { name: " " })).toBe("empty");
    expect(s.ops.describeVersion("nowhere", { name: "X" })).toBe("empty");
    expect(s.notices.slice(count).map((n) => n.text)).toEqual([
      "There is already a version called “uno”",
      "“GONE” is in the bin — that name is taken until you empty it",
    ]);
    expect(s.files.kept.map((v) => v.name)).toEqual(["Two", "Uno"]);
  });
});

describe("the bin", () => {
  async function withVersions(names: string[]) {
    const s = setup(doc(p("start")));
    for (const name of names) {
      s.type(name);
      await s.ops.keepVersion(name);
    }
    return s;
  }

  // A file written elsewhere may hold a kept version beside a binned one of
  // the same name or the same document; deleting the kept one drops the other.
  it.each([
    ["the same name, in another case", { name: "DRAFT", doc: doc(p("other")).toJSON() }, "Deleted “DRAFT” · the bin's older “Draft” went with it — one name, one way back"],
    ["the same document", { name: "Twin", doc: undefined }, "Deleted “Twin” · the bin's older “Draft” held the same document and has gone"],
  ])("deleting a version with %s as a binned one drops that one and says so", async (_name, clash, text) => {
    const s = await withVersions(["Draft"]);
    const draft = s.files.kept[0];
    s.ops.forgetVersion(draft.id);
    s.files.setVersions([{ ...draft, id: "clash", name: clash.name, doc: clash.doc ?? draft.doc }], s.files.binned);
    s.ops.forgetVersion("clash");
    expect(s.last().text).toBe(text);
    expect(s.files.binned.map((v) => v.id)).toEqual(["clash"]);
  });

  it("an eleventh deletion drops the oldest, and Undo puts list and bin back", async () => {
    const names = Array.from({ length: 11 }, (_x, i) => `v${i}`);
    const s = await withVersions(names);
    for (const name of names.slice(0, 10)) s.ops.forgetVersion(s.files.kept.find((v) => v.name === name)!.id);
    expect(s.files.binned.map((v) => v.name)).toEqual(names.slice(0, 10).reverse());
    const listBefore = s.files.kept.map((v) => v.id);
    const binBefore = s.files.binned.map((v) => v.id);
    s.ops.forgetVersion(s.files.kept[0].id);
    expect(s.files.binned).toHaveLength(10);
    expect(s.files.binned.map((v) => v.name)).toEqual(["v10", ...names.slice(1, 10).reverse()]);
    expect(s.files.binned[0].deletedAt).toEqual(expect.any(Number));
    expect(s.core.dirty).toBe(true);
    s.last().action!.onChoose();
    expect(s.files.kept.map((v) => v.id)).toEqual(listBefore);
    expect(s.files.binned.map((v) => v.id)).toEqual(binBefore);
  });

  it("restoring from the bin is refused with its reason", async () => {
    const s = await withVersions(["A", "B"]);
    const [b, a] = s.files.kept;
    s.ops.forgetVersion(a.id);
    s.ops.forgetVersion(b.id);
    s.files.setVersions([{ ...a, id: "copy", name: "Copy" }], s.files.binned);
    expect(s.ops.whyNotRestore("nowhere")).toBe("That version is no longer in the bin");
    expect(s.ops.whyNotRestore(b.id, { name: " copy " })).toBe("There is already a version called “copy”");
    expect(s.ops.whyNotRestore(a.id)).toBe("“Copy” already holds that document");
    expect(await s.ops.restoreDeleted(a.id)).toBe(false);
    expect(s.last()).toEqual({ kind: "error", text: "“Copy” already holds that document" });
    expect(await s.ops.restoreDeleted(b.id)).toBe(true);
    expect(s.last()).toEqual({ kind: "success", text: "“B” is back" });
    expect(s.files.kept.map((v) => v.name)).toEqual(["B", "Copy"]);
    expect(s.files.binned.map((v) => v.name)).toEqual(["A"]);
    expect(s.files.kept[0].deletedAt).toBeUndefined();
  });

  it("purging one or all", async () => {
    const s = await withVersions(["A", "B", "C"]);
    for (const v of [...s.files.kept]) s.ops.forgetVersion(v.id);
    s.ops.purgeDeleted(s.files.binned[1].id);
    expect(s.files.binned.map((v) => v.name)).toEqual(["A", "C"]);
    s.ops.purgeDeleted();
    expect(s.files.binned).toEqual([]);
  });
});

describe("putting back", () => {
  async function compared(before: PMNode, after: PMNode) {
    const s = setup(before);
    await s.ops.keepVersion("V");
    s.setText(after);
    return { ...s, id: s.files.kept[0].id };
  }

  it("a removed first paragraph goes back at the start", async () => {
    const s = await compared(doc(p("first"), p("second")), doc(p("second")));
    const rows = s.ops.compareAligned(s.id)!.rows;
    expect(rows.map((r) => r.change)).toEqual(["removed", "same"]);
    expect(s.ops.restoreBlock(s.id, 0)).toBe(true);
    expect(s.texts()).toEqual(["first", "second"]);
  });

  it.each([
    ["an added block is taken out", doc(p("a"), p("c")), doc(p("a"), p("b"), p("c")), 1, ["a", "c"]],
    ["a changed block is put back whole", doc(p("the cat sat"), p("z")), doc(p("a dog stood"), p("z")), 0, ["the cat sat", "z"]],
  ])("%s", async (_name, before, after, row, expected) => {
    const s = await compared(before, after);
    expect(s.ops.restoreBlock(s.id, row)).toBe(true);
    expect(s.texts()).toEqual(expected);
    expect(s.ops.compareVersion(s.id)).toEqual([]);
  });

  it("one change of three, as one undo step each", async () => {
    const s = await compared(doc(p("one two three four five")), doc(p("1 two 3 four 5")));
    const row = s.ops.compareAligned(s.id)!.rows[0];
    expect(row.change).toBe("changed");
    expect(s.ops.restoreChange(s.id, 0, 1)).toBe(true);
    expect(s.texts()).toEqual(["1 two three four 5"]);
    expect(s.ops.restoreChange(s.id, 0, 0)).toBe(true);
    expect(s.texts()).toEqual(["one two three four 5"]);
    undo(s.core.state, (tr) => s.core.apply(tr));
    expect(s.texts()).toEqual(["1 two three four 5"]);
    undo(s.core.state, (tr) => s.core.apply(tr));
    expect(s.texts()).toEqual(["1 two 3 four 5"]);
  });

  it("a change beside and of a formula maps through the inline node", async () => {
    const math = (tex: string) => node("math_inline", { tex });
    const s = await compared(doc(p(["so ", math("a"), " holds here"])), doc(p(["so ", math("b"), " holds there"])));
    expect(s.ops.restoreChange(s.id, 0, 1)).toBe(true);
    expect(s.core.state.doc.firstChild!.textContent).toBe("so  holds here");
    expect(s.ops.restoreChange(s.id, 0, 0)).toBe(true);
    expect(s.ops.compareVersion(s.id)).toEqual([]);
  });

  it("a change keeps the version's marks", async () => {
    const strong = (text: string) => s0.schema.text(text, [s0.schema.marks.strong.create()]);
    const s0 = doc(p("x")).type;
    const s = await compared(doc(p(["plain ", strong("bold"), " end"])), doc(p("plain soft end")));
    expect(s.ops.restoreChange(s.id, 0, 0)).toBe(true);
    const para = s.core.state.doc.firstChild!;
    expect(para.textContent).toBe("plain bold end");
    expect(para.child(1).marks.map((m) => m.type.name)).toEqual(["strong"]);
  });

  it("restoring the whole version is one undo step and says so", async () => {
    const s = await compared(doc(p("one"), p("two")), doc(p("changed")));
    expect(s.ops.restoreVersion(s.id)).toBe(true);
    expect(s.texts()).toEqual(["one", "two"]);
    expect(s.last()).toEqual({ kind: "success", text: "Restored “V”" });
    expect(s.ops.versionIsCurrent(s.id)).toBe(true);
    expect(s.ops.restoreVersion(s.id)).toBe(false);
    expect(s.last()).toEqual({ kind: "info", text: "“V” is already what is on screen" });
    undo(s.core.state, (tr) => s.core.apply(tr));
    expect(s.texts()).toEqual(["changed"]);
  });
});

describe("a copy that came back", () => {
  it("becomes a version by the sender, and a text that is no document is refused", async () => {
    const s = setup(doc(p("mine")));
    const id = await s.ops.takeReply("Noa", packFile(doc(p("theirs")), []));
    expect(s.files.kept[0]).toMatchObject({ id, name: "Noa’s copy", by: "Noa" });
    expect(s.ops.compareVersion(id!).map((c) => c.change)).toEqual(["changed"]);
    expect(s.saves).toHaveLength(1);
    expect(await s.ops.takeReply("Noa", "{ not a file")).toBeNull();
  });
});
