// @vitest-environment jsdom
// The direction plugin redraws only what a change turned; what it draws
// after a change must be what it draws on the changed document afresh.
// The directions are written on the blocks' own elements.
import { afterEach, describe, expect, it } from "vitest";
import type { Node as PMNode } from "prosemirror-model";
import { EditorState, type Transaction } from "prosemirror-state";
import { EditorView } from "prosemirror-view";
import { schema } from "../document/schema";
import { drawnDirected, endDirectedViews } from "./testDirectedViews";
import { doc as docOf, heading, p } from "../document/testDocuments";

const list = (...items: string[]) => schema.node("bullet_list", null, items.map((t) => schema.node("list_item", null, [p(t)])));
// The start of top-level block i.
const at = (doc: PMNode, i: number) => {
  let pos = 0;
  for (let k = 0; k < i; k++) pos += doc.child(k).nodeSize;
  return pos;
};

afterEach(endDirectedViews);

describe("direction decorations after a change", () => {
  const cases: { name: string; doc: PMNode; change: (s: EditorState) => Transaction }[] = [
    { name: "Enter in an English paragraph before a letterless one", doc: docOf(p("שלום"), p("hello world"), p("123")), change: (s) => s.tr.split(at(s.doc, 1) + 4) },
    { name: "Enter at the end of a line, which keeps the line as it was", doc: docOf(p("hello"), p("שלום")), change: (s) => s.tr.split(at(s.doc, 1) - 1) },
    { name: "a line replaced by its equal", doc: docOf(p("abc"), p("1")), change: (s) => s.tr.replaceWith(at(s.doc, 1), at(s.doc, 2), p("1")) },
    { name: "Hebrew typed into a letterless line that others follow", doc: docOf(p("12"), p("34"), p("..."), p("abc"), p("56")), change: (s) => s.tr.insertText("שלום", 1) },
    { name: "the Hebrew line before letterless ones removed", doc: docOf(p("abc"), p("שלום"), p("1"), p("2")), change: (s) => s.tr.delete(at(s.doc, 1), at(s.doc, 2)) },
    { name: "a list item added to a list", doc: docOf(list("שלום", "1"), p("2")), change: (s) => s.tr.insert(at(s.doc, 0) + 1, schema.node("list_item", null, [p("abc")])) },
    { name: "the document's language set", doc: docOf(p("1"), p("abc")), change: (s) => s.tr.setDocAttribute("docLanguage", "he") },
    { name: "the detected language tipped by a later paragraph", doc: docOf(p("1"), p("abc")), change: (s) => s.tr.insert(s.doc.content.size, p("שלום עולם ומלואו")) },
    { name: "a pinned direction set on a line", doc: docOf(p("abc"), p("1"), p("2")), change: (s) => s.tr.setNodeAttribute(at(s.doc, 1), "dir", "rtl") },
  ];
  it.each(cases)("are drawn as afresh after $name", ({ doc, change }) => {
    const view = drawnDirected(doc);
    view.dispatch(change(view.state));
    expect(view.dom.innerHTML).toBe(drawnDirected(view.state.doc).dom.innerHTML);
  });
});

describe("drawn directions", () => {
  const quote = (...blocks: PMNode[]) => schema.node("blockquote", null, blocks);
  const cases: { name: string; doc: PMNode; dirs: string[] }[] = [
    { name: "letterless lines after Hebrew", doc: docOf(p("שלום"), p("123"), p("abc"), p("4")), dirs: ["rtl", "rtl", "ltr", "ltr"] },
    { name: "a pinned line among English ones", doc: docOf(p("abc"), p("def", { dir: "rtl" }), p("1")), dirs: ["ltr", "rtl", "rtl"] },
    { name: "a Hebrew list and its letterless item", doc: docOf(list("שלום", "1"), p("abc")), dirs: ["rtl", "rtl", "rtl", "rtl", "rtl", "ltr"] },
    { name: "a quotation's paragraphs", doc: docOf(quote(p("مرحبا"), p("7"))), dirs: ["rtl", "rtl"] },
  ];
  it.each(cases)("follow the direction map for $name", ({ doc, dirs }) => {
    const view = drawnDirected(doc);
    const shown = [...view.dom.querySelectorAll("p, ul, li")].map((el) => el.getAttribute("dir"));
    expect(shown).toEqual(dirs);
  });
});

describe("a document replaced under the view", () => {
  // Opening a file into a tab gives the view a new state with the same
  // plugins; blocks of the same kind are kept and only their text changes.
  it.each([
    { name: "a Hebrew paragraph where an English one stood", before: docOf(p("hello")), after: docOf(p("שלום עולם"), p("1")) },
    { name: "an English paragraph where a Hebrew one stood", before: docOf(p("שלום"), p("2")), after: docOf(p("hello"), p("2")) },
  ])("is drawn as afresh: $name", ({ before, after }) => {
    const view = drawnDirected(before);
    view.updateState(EditorState.create({ doc: after, plugins: [...view.state.plugins] }));
    expect(view.dom.innerHTML).toBe(drawnDirected(after).dom.innerHTML);
  });
});

describe("blocks of text only", () => {
  // The page lays a block of text and line breaks only out apart from the
  // rest; the class that tells so must follow every edit of the block, or a
  // paragraph given a margin note would keep the note inside its box.
  const f = (tex: string) => schema.node("math_inline", { tex });
  const textOnly = (view: EditorView) => [...view.dom.children].map((el) => el.classList.contains("text-only"));
  const cases: { name: string; doc: PMNode; change: ((s: EditorState) => Transaction) | null; want: boolean[] }[] = [
    { name: "paragraphs and headings of text and line breaks, not a titled paragraph", change: null, want: [true, true, true, false],
      doc: docOf(p("one"), heading(2, "Two"), p(["a", schema.node("hard_break"), "b"]), p("Title", { layout: "Title" })) },
    { name: "a formula typed into a paragraph", doc: docOf(p("one"), p("two")), want: [false, true],
      change: (s) => s.tr.insert(2, f("x")) },
    { name: "the only formula of a paragraph deleted", doc: docOf(p(["a ", f("x")]), p("two")), want: [true, true],
      change: (s) => s.tr.delete(3, 4) },
    { name: "text typed into a paragraph with a formula", doc: docOf(p(["a ", f("x")])), want: [false],
      change: (s) => s.tr.insertText("b", 1) },
    { name: "a paragraph's layout set", doc: docOf(p("one"), p("two")), want: [true, false],
      change: (s) => s.tr.setNodeAttribute(at(s.doc, 1), "layout", "Quote") },
  ];
  it.each(cases)("are marked after $name", ({ doc, change, want }) => {
    const view = drawnDirected(doc);
    if (change) view.dispatch(change(view.state));
    expect(textOnly(view)).toEqual(want);
    expect(view.dom.innerHTML).toBe(drawnDirected(view.state.doc).dom.innerHTML);
  });
});
