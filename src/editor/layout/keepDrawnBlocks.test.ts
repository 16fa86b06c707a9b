// @vitest-environment jsdom
// A change of the document's settings keeps the drawn blocks (their
// elements stay, with what the pages wrote on them), and the directions on
// those kept elements are still the ones a fresh drawing shows.
import { afterEach, describe, expect, it } from "vitest";
import type { Node as PMNode } from "prosemirror-model";
import { EditorState, type Transaction } from "prosemirror-state";
import { EditorView } from "prosemirror-view";
import { schema } from "../document/schema";
import { directionPlugin } from "../editing/directionPlugin";
import { TypingDirection } from "../editing/typingDirection";
import { doc as docOf, p } from "../document/testDocuments";
import { keepDrawnBlocks } from "./keepDrawnBlocks";

const views: EditorView[] = [];
afterEach(() => {
  for (const v of views.splice(0)) v.destroy();
  document.body.innerHTML = "";
});

function drawn(doc: PMNode): EditorView {
  const place = document.createElement("div");
  document.body.append(place);
  const state = EditorState.create({ doc, plugins: [directionPlugin({ now: () => 0, typing: new TypingDirection(), endMarker: false })] });
  const view = new EditorView(place, { state });
  views.push(view);
  return view;
}

const list = (...items: string[]) => schema.node("bullet_list", null, items.map((t) => schema.node("list_item", null, [p(t)])));

describe("a change of the document's settings", () => {
  const cases: { name: string; doc: PMNode; change: (s: EditorState) => Transaction }[] = [
    { name: "the faces", doc: docOf(p("שלום"), p("123"), p("abc"), list("שלום", "1"), p("4")), change: (s) => s.tr.setDocAttribute("docFace", "modern") },
    { name: "the margins", doc: docOf(p("abc"), p("1"), p("שלום"), p("2")), change: (s) => s.tr.setDocAttribute("margins", { top: 20, bottom: 20, left: 30, right: 30 }) },
    { name: "the language, which turns the letterless lines", doc: docOf(p("1"), list("2", "3"), p("abc"), p("4")), change: (s) => s.tr.setDocAttribute("docLanguage", "he") },
  ];
  it.each(cases)("keeps the blocks and draws their directions as afresh: $name", ({ doc, change }) => {
    const view = drawn(doc);
    keepDrawnBlocks(view);
    const before = [...view.dom.children];
    view.dispatch(change(view.state));
    expect(before.every((el, i) => el === view.dom.children[i])).toBe(true);
    expect(view.dom.innerHTML).toBe(drawn(view.state.doc).dom.innerHTML);
  });
});
