import { EditorState, TextSelection } from "prosemirror-state";
import { describe, expect, it } from "vitest";
import { schema } from "../document/schema";
import { doc, node, p } from "../document/testDocuments";
import { chapterHead, chapterPlugin } from "./chapterView";

describe("a chapter shown in its master", () => {
  const master = () => doc(p("Before"), node("child", { path: "ch/one.tsrl", title: "", state: "read" }, p("Chapter text")), p("After"));
  const setUp = () => {
    const told: string[] = [];
    const state = EditorState.create({ doc: master(), plugins: [chapterPlugin((text) => told.push(text))] });
    let inside = -1;
    state.doc.descendants((n, pos) => {
      if (n.isText && n.text === "Chapter text") inside = pos + 3;
    });
    return { state, told, inside };
  };

  it("turns away typing and deleting inside its body, and says where it is edited", () => {
    const { state, told, inside } = setUp();
    const typed = state.applyTransaction(state.tr.insertText("x", inside));
    expect(typed.state.doc.eq(state.doc)).toBe(true);
    const cut = state.applyTransaction(state.tr.delete(inside, inside + 2));
    expect(cut.state.doc.eq(state.doc)).toBe(true);
    // A selection from the text before into the chapter cannot take part of it.
    const across = state.applyTransaction(state.tr.delete(3, inside));
    expect(across.state.doc.eq(state.doc)).toBe(true);
    expect(told).toEqual(["This chapter is edited in its own file. Click its head to open it there."]);
  });

  it("lets the whole chapter be put in, taken out or given a new title, and text beside it be typed", () => {
    const { state } = setUp();
    let childPos = -1;
    state.doc.forEach((n, pos) => {
      if (n.type.name === "child") childPos = pos;
    });
    const child = state.doc.nodeAt(childPos)!;
    const removed = state.applyTransaction(state.tr.delete(childPos, childPos + child.nodeSize));
    expect(removed.state.doc.childCount).toBe(2);
    const retitled = state.applyTransaction(state.tr.setNodeMarkup(childPos, undefined, { ...child.attrs, title: "One" }));
    expect(retitled.state.doc.child(1).attrs.title).toBe("One");
    const added = state.applyTransaction(state.tr.insert(childPos, schema.nodes.child.create({ path: "two.tsrl", state: "empty" })));
    expect(added.state.doc.childCount).toBe(4);
    const beside = state.applyTransaction(state.tr.setSelection(TextSelection.create(state.doc, 1)).insertText("x"));
    expect(beside.state.doc.child(0).textContent).toBe("xBefore");
  });

  it("names the chapter in its head by title, file or state", () => {
    const cases: [{ path: string; title: string; state: string }, string, string][] = [
      [{ path: "ch/one.tsrl", title: "Intro", state: "read" }, "Intro", "This chapter is kept in ch/one.tsrl. Open it to edit it."],
      [{ path: "ch/one.tsrl", title: "", state: "missing" }, "one.tsrl — this file could not be read", "Open the file this chapter comes from — ch/one.tsrl"],
      [{ path: "C:\\th\\two.tsrl", title: "", state: "empty" }, "two.tsrl — this file is empty", "This chapter is kept in C:\\th\\two.tsrl. Open it to edit it."],
      [{ path: "", title: "", state: "missing" }, "Chapter — this file could not be read", "Open the file this chapter comes from — "],
    ];
    for (const [attrs, text, tip] of cases) expect(chapterHead(attrs)).toEqual({ text, tip });
  });
});
