import { undo } from "prosemirror-history";
import type { Node as PMNode } from "prosemirror-model";
import type { Transaction } from "prosemirror-state";
import { describe, expect, it } from "vitest";
import { doc, p } from "../document/testDocuments";
import type { VersionEntry } from "../document/tsrlFile";
import { EditorCore } from "../editing/editorCore";
import { DocumentRefusedError } from "../versions/applyDocument";
import { versionOperations, type VersionLists } from "../versions/versionOps";
import { applyOutsideEdit, DocumentChangedError, type OutsideEditHost } from "./outsideEdit";

function setup(start: PMNode, whileSaving?: (core: EditorCore) => void) {
  const core = new EditorCore({ doc: start });
  const files: VersionLists & { kept: VersionEntry[] } = {
    kept: [],
    get versions() {
      return this.kept;
    },
    deletedVersions: [],
    filePath: whileSaving ? "/papers/a.tsrl" : null,
    setVersions(kept) {
      this.kept = kept;
    },
    save: async () => {
      await Promise.resolve();
      whileSaving?.(core);
      return !!whileSaving;
    },
  };
  let clock = 1000;
  const versions = versionOperations({ core, files, notify: () => {}, writer: () => null, now: () => (clock += 1000) });
  const notices: string[] = [];
  const dispatched: Transaction[] = [];
  const editor: OutsideEditHost = {
    view: {
      get state() {
        return core.state;
      },
      dispatch(tr) {
        dispatched.push(tr);
        core.apply(tr);
      },
    },
    versionNames: () => [...files.versions, ...files.deletedVersions].map((v) => v.name),
    keepVersion: (name, message) => versions.keepVersion(name, message),
    notify: (text) => notices.push(text),
  };
  return { core, files, notices, dispatched, editor };
}

const texts = (d: PMNode) => {
  const out: string[] = [];
  d.forEach((b) => out.push(b.textContent));
  return out;
};

describe("outside edits", () => {
  it("keeps the version but shows no notice for an identical document", async () => {
    const s = setup(doc(p("one"), p("two")));
    const name = await applyOutsideEdit(s.editor, s.core.state.doc.toJSON(), "Claude", "tidy");
    expect(name).toBe("Before an edit by Claude");
    expect(s.files.kept).toMatchObject([{ name, message: "tidy" }]);
    expect(s.notices).toEqual([]);
    expect(s.dispatched).toEqual([]);
  });

  it("applies a change as one undo step with the agent meta, keeping the place of the rest", async () => {
    const start = doc(p("one"), p("two"), p("three"));
    const s = setup(start);
    // Typing first, so the edit must not join the typing's undo step.
    s.core.apply(s.core.state.tr.insertText("!", 4));
    const typed = s.core.state.doc;
    const edited = doc(p("one!"), p("TWO"), p("three"));
    const name = await applyOutsideEdit(s.editor, edited.toJSON(), "Claude");
    expect(texts(s.core.state.doc)).toEqual(["one!", "TWO", "three"]);
    expect(s.dispatched.map((tr) => tr.getMeta("agent"))).toEqual(["Claude"]);
    // The untouched first and last paragraphs are the same nodes.
    expect(s.core.state.doc.child(0)).toBe(typed.child(0));
    expect(s.core.state.doc.child(2)).toBe(typed.child(2));
    expect(s.notices).toEqual([`Claude edited this document. What it was before is kept as “${name}”.`]);
    undo(s.core.state, (tr) => s.core.apply(tr));
    expect(s.core.state.doc.eq(typed)).toBe(true);
  });

  it("sets the settings that differ", async () => {
    const s = setup(doc(p("one")));
    const edited = s.core.state.doc.type.create({ ...s.core.state.doc.attrs, columns: 2 }, s.core.state.doc.content);
    await applyOutsideEdit(s.editor, edited.toJSON(), "Claude");
    expect(s.core.state.doc.attrs.columns).toBe(2);
    expect(s.notices).toHaveLength(1);
  });

  it("fails with the schema's error for an invalid document and changes nothing", async () => {
    const s = setup(doc(p("one")));
    const before = s.core.state.doc;
    const invalid = { type: "doc", content: [{ type: "paragraph", content: [{ type: "paragraph" }] }] };
    await expect(applyOutsideEdit(s.editor, invalid, "Claude")).rejects.toThrow(DocumentRefusedError);
    await expect(applyOutsideEdit(s.editor, invalid, "Claude")).rejects.toThrow(/does not fit this editor's structure: .*paragraph/);
    expect(s.core.state.doc).toBe(before);
    expect(s.files.kept).toEqual([]);
  });

  it("names the second edit's version … (2), and says so", async () => {
    const s = setup(doc(p("one")));
    await applyOutsideEdit(s.editor, doc(p("two")).toJSON(), "Claude");
    const second = await applyOutsideEdit(s.editor, doc(p("three")).toJSON(), "Claude");
    expect(second).toBe("Before an edit by Claude (2)");
    expect(s.files.kept.map((v) => v.name)).toEqual(["Before an edit by Claude (2)", "Before an edit by Claude"]);
    expect(s.notices[1]).toBe("Claude edited this document. What it was before is kept as “Before an edit by Claude (2)”.");
  });

  it("answers null and names the version before when the document is kept already", async () => {
    const s = setup(doc(p("one")));
    await applyOutsideEdit(s.editor, doc(p("one")).toJSON(), "Ada");
    const name = await applyOutsideEdit(s.editor, doc(p("two")).toJSON(), "Ada");
    expect(name).toBeNull();
    expect(s.notices).toEqual(["Ada edited this document. What it was before is kept as “the version before”."]);
  });

  it("leaves a key typed while the version was being saved, and says the document changed", async () => {
    const s = setup(doc(p("one")), (core) => core.apply(core.state.tr.insertText("!", 4)));
    await expect(applyOutsideEdit(s.editor, doc(p("two")).toJSON(), "Ada")).rejects.toThrow(DocumentChangedError);
    expect(texts(s.core.state.doc)).toEqual(["one!"]);
    expect(s.dispatched).toEqual([]);
    expect(s.notices).toEqual([]);
  });
});
