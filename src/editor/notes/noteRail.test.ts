// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from "vitest";
import { EditorState, Plugin, TextSelection } from "prosemirror-state";
import { EditorView } from "prosemirror-view";
import type { Node as PMNode } from "prosemirror-model";
import { schema } from "../document/schema";
import { doc, node, p } from "../document/testDocuments";
import { noteRailPlugin, onlyMoves } from "./noteRail";
import { pagesPassed, watchPagePasses } from "./noteRailState";

const noted = (id: string, text: string) => schema.text(text, [schema.marks.noted.create({ note: id })]);
const note = (id: string) => node("note", { id }, p("remark"));
// Plain text, a paragraph with a note's words, the note, more plain text,
// a list, a table of one cell holding two paragraphs.
const cell = (...blocks: PMNode[]) => schema.nodes.table_cell.create(null, blocks);
const sample = () =>
  doc(
    p("plain words"), p(["see ", noted("n1", "these"), " words"]), note("n1"), p("after"),
    schema.nodes.bullet_list.create(null, [schema.nodes.list_item.create(null, [p("an item")])]),
    schema.nodes.table.create(null, [schema.nodes.table_row.create(null, [cell(p("first"), p("second"))])]),
  );

// The position `offset` letters into the text of the `index`th top-level block.
function inBlock(d: PMNode, index: number, offset: number): number {
  let pos = 0;
  for (let i = 0; i < index; i++) pos += d.child(i).nodeSize;
  return pos + 1 + offset;
}

describe("which edits can move a card only through the pages", () => {
  const cases: { name: string; edit: (s: EditorState) => EditorState; only: boolean }[] = [
    { name: "a letter in a block without notes", edit: (s) => s.apply(s.tr.insertText("x", inBlock(s.doc, 0, 3))), only: true },
    { name: "a letter in the block of a note's words", edit: (s) => s.apply(s.tr.insertText("x", inBlock(s.doc, 1, 1))), only: false },
    { name: "a letter inside the note itself", edit: (s) => s.apply(s.tr.insertText("x", inBlock(s.doc, 2, 2))), only: false },
    { name: "a letter in a list's item", edit: (s) => s.apply(s.tr.insertText("x", inBlock(s.doc, 4, 3))), only: true },
    { name: "a letter in a table's cell, whose blocks the pages weigh as the table", edit: (s) => s.apply(s.tr.insertText("x", inBlock(s.doc, 5, 4))), only: false },
    { name: "a note's words marked in a plain block", edit: (s) => s.apply(s.tr.addMark(inBlock(s.doc, 0, 0), inBlock(s.doc, 0, 5), schema.marks.noted.create({ note: "n2" }))), only: false },
    { name: "a block split in two", edit: (s) => s.apply(s.tr.split(inBlock(s.doc, 0, 5))), only: false },
    { name: "a change across two blocks", edit: (s) => s.apply(s.tr.delete(inBlock(s.doc, 0, 3), inBlock(s.doc, 3, 2))), only: false },
    { name: "the document's own settings", edit: (s) => s.apply(s.tr.setDocAttribute("margins", { top: 20, bottom: 20, left: 30, right: 30 })), only: false },
    { name: "the selection alone", edit: (s) => s.apply(s.tr.setSelection(TextSelection.create(s.doc, 2))), only: false },
  ];
  it.each(cases)("$name", ({ edit, only }) => {
    const before = EditorState.create({ doc: sample() });
    expect(onlyMoves(before, edit(before))).toBe(only);
  });
});

describe("the rail and the pass of the pages", () => {
  let view: EditorView | null = null;
  afterEach(() => {
    view?.destroy();
    view = null;
    document.body.replaceChildren();
  });

  // A view with the rail, in a page frame, and after it a stand-in for the
  // pages, whose plugin comes later in the list and asks for a pass in the
  // coming frame on every change of the document; `layouts` counts the
  // rail's layouts (each reads the page's box first).
  async function mount() {
    const frame = document.createElement("div");
    frame.className = "page-frame";
    document.body.append(frame);
    const frames: FrameRequestCallback[] = [];
    vi.spyOn(window, "requestAnimationFrame").mockImplementation((cb) => frames.push(cb));
    let due = false;
    const pages = new Plugin({ view: () => ({ update: (v, prev) => void (v.state.doc !== prev.doc && (due = true)) }) });
    view = new EditorView(frame, { state: EditorState.create({ doc: sample(), plugins: [noteRailPlugin(), pages] }) });
    const v = view;
    const reads = vi.spyOn(v.dom, "getBoundingClientRect");
    watchPagePasses(v, () => due);
    const settle = () => new Promise<void>((r) => setTimeout(r, 0));
    const tick = () => frames.splice(0).forEach((f) => f(0));
    // The first layout, asked for before the pages were there, in a frame of its own.
    await settle();
    tick();
    return {
      view: v,
      layouts: () => reads.mock.calls.length,
      // A change, and the end of its update.
      edit: async (block: number, offset: number, text = "x") => {
        v.dispatch(v.state.tr.insertText(text, inBlock(v.state.doc, block, offset)));
        await settle();
      },
      pass: (kept: boolean) => {
        due = false;
        pagesPassed(v, kept);
      },
      tick,
    };
  }

  it("lays the cards out once after the pass, not in a frame of its own", async () => {
    const r = await mount();
    const first = r.layouts();
    await r.edit(1, 1);
    r.tick();
    expect(r.layouts()).toBe(first);
    r.pass(false);
    expect(r.layouts()).toBe(first + 1);
    r.tick();
    expect(r.layouts()).toBe(first + 1);
  });

  it("leaves the cards where they are after a letter in a plain block whose height the pass kept", async () => {
    const r = await mount();
    const first = r.layouts();
    await r.edit(0, 3);
    r.pass(true);
    r.tick();
    expect(r.layouts()).toBe(first);
    // A pass that moved the blocks lays them out again.
    await r.edit(0, 3, "y");
    r.pass(false);
    expect(r.layouts()).toBe(first + 1);
  });

  it("lays out after a kept pass what else asked for it: an edit by a note's words", async () => {
    const r = await mount();
    const first = r.layouts();
    r.view.dispatch(r.view.state.tr.insertText("x", inBlock(r.view.state.doc, 1, 1)));
    await r.edit(0, 1);
    r.pass(true);
    expect(r.layouts()).toBe(first + 1);
  });

  it("takes a frame of its own when no pass of the pages is due", async () => {
    const r = await mount();
    const first = r.layouts();
    r.view.dispatch(r.view.state.tr.setSelection(TextSelection.create(r.view.state.doc, 3)));
    await Promise.resolve();
    expect(r.layouts()).toBe(first);
    r.tick();
    expect(r.layouts()).toBe(first + 1);
  });
});
