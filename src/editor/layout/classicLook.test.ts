// @vitest-environment jsdom
import { afterEach, describe, expect, it } from "vitest";
import { EditorState } from "prosemirror-state";
import { EditorView } from "prosemirror-view";
import { history, undoDepth } from "prosemirror-history";
import { schema } from "../document/schema";
import { changeClassicLook, classicBreaksPlugin, classicLookKey, readClassicLook } from "./classicLook";

const stored = (value: string | null) => ({ getItem: (key: string) => (key === classicLookKey ? value : null) });

afterEach(() => {
  localStorage.clear();
  document.body.innerHTML = "";
  document.documentElement.className = "";
});

describe("the classic look read from storage", () => {
  it.each<[string, string | null, ReturnType<typeof readClassicLook>]>([
    ["nothing stored", null, { mathColor: false, spaces: false, breaks: false }],
    ["unreadable JSON", "{breaks: true", { mathColor: false, spaces: false, breaks: false }],
    ["a list", "[true, true, true]", { mathColor: false, spaces: false, breaks: false }],
    ["a value that is not true", '{"breaks": "yes", "spaces": 1}', { mathColor: false, spaces: false, breaks: false }],
    ["some options on", '{"breaks": true, "mathColor": true}', { mathColor: true, spaces: false, breaks: true }],
  ])("%s", (_what, value, look) => {
    expect(readClassicLook(stored(value))).toEqual(look);
  });

  it("merges a change into what is stored, puts its classes on the root and tells the window", () => {
    localStorage.setItem(classicLookKey, JSON.stringify({ mathColor: true, spaces: false, breaks: false }));
    const told: unknown[] = [];
    const hear = (e: Event) => told.push((e as CustomEvent).detail);
    window.addEventListener("tessarel-classic-look", hear);
    changeClassicLook({ breaks: true });
    window.removeEventListener("tessarel-classic-look", hear);
    const look = { mathColor: true, spaces: false, breaks: true };
    expect(JSON.parse(localStorage.getItem(classicLookKey)!)).toEqual(look);
    expect(told).toEqual([look]);
    const root = document.documentElement.classList;
    expect([root.contains("classic-math-color"), root.contains("classic-spaces"), root.contains("classic-breaks")]).toEqual([true, false, true]);
  });
});

describe("classic line breaks", () => {
  const n = schema.nodes;
  const lines = () =>
    n.doc.create(null, [
      n.paragraph.create(null, [schema.text("one"), n.hard_break.create(), schema.text("two"), n.hard_break.create(), schema.text("three")]),
      n.paragraph.create(null, [schema.text("four"), n.hard_break.create(), schema.text("five")]),
    ]);

  function viewOn(): EditorView {
    const place = document.createElement("div");
    document.body.append(place);
    return new EditorView(place, { state: EditorState.create({ schema, doc: lines(), plugins: [classicBreaksPlugin(), history()] }) });
  }

  it("shows a mark before each hard break while on, leaving the document and its history untouched", () => {
    const view = viewOn();
    const before = view.state.doc.toJSON();
    expect(view.dom.querySelectorAll(".classic-break")).toHaveLength(0);
    changeClassicLook({ breaks: true });
    const marks = Array.from(view.dom.querySelectorAll(".classic-break"));
    expect(marks).toHaveLength(3);
    for (const mark of marks) {
      expect(mark.getAttribute("aria-hidden")).toBe("true");
      expect(mark.getAttribute("contenteditable")).toBe("false");
      expect(mark.nextSibling?.nodeName).toBe("BR");
    }
    expect(view.state.doc.toJSON()).toEqual(before);
    expect(undoDepth(view.state)).toBe(0);
    view.dispatch(view.state.tr.insert(1, n.hard_break.create()));
    expect(view.dom.querySelectorAll(".classic-break")).toHaveLength(4);
    changeClassicLook({ breaks: false });
    expect(view.dom.querySelectorAll(".classic-break")).toHaveLength(0);
    view.destroy();
  });

  it("starts with the marks when the stored look has them on", () => {
    localStorage.setItem(classicLookKey, JSON.stringify({ breaks: true }));
    const view = viewOn();
    expect(view.dom.querySelectorAll(".classic-break")).toHaveLength(3);
    expect(document.documentElement.classList.contains("classic-breaks")).toBe(true);
    view.destroy();
  });
});
