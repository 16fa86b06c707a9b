// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from "vitest";
import type { Node as PMNode } from "prosemirror-model";
import { EditorState, Plugin } from "prosemirror-state";
import { Decoration, DecorationSet, EditorView } from "prosemirror-view";
import { schema } from "../document/schema";
import { insetsPlugin } from "../insets/insetsPlugin";
import { gatherNotes } from "./pageNotes";

const text = (s: string) => schema.text(s);
const note = (...content: (PMNode | string)[]) => schema.nodes.footnote.create(null, content.map((c) => (typeof c === "string" ? text(c) : c)));
const p = (...content: (PMNode | string)[]) => schema.nodes.paragraph.create(null, content.map((c) => (typeof c === "string" ? text(c) : c)));

// A widget at the document's end holding `html`, as the pages draw the
// notes' copies in their gaps.
const widgetOf = (html: string) =>
  new Plugin({
    props: {
      decorations: (state) =>
        DecorationSet.create(state.doc, [
          Decoration.widget(state.doc.content.size, () => {
            const el = document.createElement("div");
            el.contentEditable = "false";
            el.innerHTML = html;
            return el;
          }),
        ]),
    },
  });

let view: EditorView | null = null;
afterEach(() => {
  view?.destroy();
  view = null;
  document.body.innerHTML = "";
});

describe("gathering the drawn footnotes", () => {
  const copy = '<div class="page-notes"><div class="page-note"><span class="inset inset-footnote"><span class="inset-body">a copy</span></span></div></div>';
  it.each([
    { what: "notes in two paragraphs", widget: null, looksUp: false },
    { what: "with their copies at a page's foot", widget: copy, looksUp: false },
    // Another number of drawn notes than the document holds: each is found by its place.
    { what: "beside a note drawn outside the text", widget: '<span class="inset inset-footnote"><span class="inset-body">stray</span></span>', looksUp: true },
  ])("$what", ({ widget, looksUp }) => {
    const doc = schema.node("doc", null, [
      p("First", note("one"), " and", note("two, with ", note("inside"), " it")),
      p("Second", note("three")),
    ]);
    const place = document.body.appendChild(document.createElement("div"));
    view = new EditorView(place, { state: EditorState.create({ doc, plugins: [insetsPlugin(), ...(widget ? [widgetOf(widget)] : [])] }) });
    const lookups = vi.spyOn(view, "nodeDOM");
    const notes = gatherNotes(view);
    // The outer notes only, each where the document holds it, with its own text.
    const places: number[] = [];
    doc.descendants((node, pos) => {
      if (node.type.name !== "footnote") return true;
      places.push(pos);
      return false;
    });
    expect(notes.map((n) => n.pos)).toEqual(places);
    const bodies = notes.map((n) => n.body.replace(/<[^>]*>/g, ""));
    expect(bodies[0]).toBe("one");
    expect(bodies[1]).toMatch(/^two, with .*inside.* it$/);
    expect(bodies[2]).toBe("three");
    expect(lookups.mock.calls.length > 0).toBe(looksUp);
  });
});
