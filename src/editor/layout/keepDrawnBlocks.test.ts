// @vitest-environment jsdom
// A change of the document's settings keeps the drawn blocks (their
// elements stay, with what the pages wrote on them), and the directions on
// those kept elements are still the ones a fresh drawing shows.
import { afterEach, describe, expect, it } from "vitest";
import type { Node as PMNode } from "prosemirror-model";
import { EditorState, type Transaction } from "prosemirror-state";
import { schema } from "../document/schema";
import { drawnDirected, endDirectedViews } from "../editing/testDirectedViews";
import { doc as docOf, p } from "../document/testDocuments";
import { keepDrawnBlocks } from "./keepDrawnBlocks";

afterEach(endDirectedViews);

const list = (...items: string[]) => schema.node("bullet_list", null, items.map((t) => schema.node("list_item", null, [p(t)])));

describe("a change of the document's settings", () => {
  const cases: { name: string; doc: PMNode; change: (s: EditorState) => Transaction }[] = [
    { name: "the faces", doc: docOf(p("שלום"), p("123"), p("abc"), list("שלום", "1"), p("4")), change: (s) => s.tr.setDocAttribute("docFace", "modern") },
    { name: "the margins", doc: docOf(p("abc"), p("1"), p("שלום"), p("2")), change: (s) => s.tr.setDocAttribute("margins", { top: 20, bottom: 20, left: 30, right: 30 }) },
    { name: "the language, which turns the letterless lines", doc: docOf(p("1"), list("2", "3"), p("abc"), p("4")), change: (s) => s.tr.setDocAttribute("docLanguage", "he") },
  ];
  it.each(cases)("keeps the blocks and draws their directions as afresh: $name", ({ doc, change }) => {
    const view = drawnDirected(doc);
    keepDrawnBlocks(view);
    const before = [...view.dom.children];
    view.dispatch(change(view.state));
    expect(before.every((el, i) => el === view.dom.children[i])).toBe(true);
    expect(view.dom.innerHTML).toBe(drawnDirected(view.state.doc).dom.innerHTML);
  });
});
