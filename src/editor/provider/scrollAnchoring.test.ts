// @vitest-environment jsdom
import { Schema } from "prosemirror-model";
import { EditorState } from "prosemirror-state";
import { EditorView } from "prosemirror-view";
import { afterEach, describe, expect, it, vi } from "vitest";
import { keepScrollAnchoringOff } from "./scrollAnchoring";

const schema = new Schema({ nodes: { doc: { content: "paragraph+" }, paragraph: { content: "text*", toDOM: () => ["p", 0] }, text: {} } });

afterEach(() => {
  document.body.replaceChildren();
  vi.restoreAllMocks();
});

// A view's element whose style has no `overflowAnchor`, as in WebKit (jsdom has one).
function withoutAnchoring(view: EditorView): void {
  Object.defineProperty(view.dom.style, "overflowAnchor", { configurable: true, writable: true, value: undefined });
}

// A view 600 px tall at the window's top in an engine without scroll
// anchoring, and the hit tests asked of the document while a change that
// does not scroll is drawn.
function hitTestsOfAChange(anchoringOff: boolean): number {
  const host = document.createElement("div");
  document.body.append(host);
  const doc = schema.node("doc", null, [schema.node("paragraph", null, [schema.text("One")]), schema.node("paragraph", null, [schema.text("Two")])]);
  const view = new EditorView(host, { state: EditorState.create({ doc }) });
  withoutAnchoring(view);
  if (anchoringOff) keepScrollAnchoringOff(view.dom);
  vi.spyOn(view.dom, "getBoundingClientRect").mockReturnValue({ top: 0, bottom: 600, left: 0, right: 800, width: 800, height: 600, x: 0, y: 0 } as DOMRect);
  const hits = vi.fn(() => null);
  (document as { elementFromPoint?: unknown }).elementFromPoint = hits;
  view.dispatch(view.state.tr.insertText("!", 2));
  view.destroy();
  return hits.mock.calls.length;
}

describe("keepScrollAnchoringOff", () => {
  it("a change that does not scroll makes no hit test of the view, where the editor alone made one every 5 px down it", () => {
    expect(hitTestsOfAChange(false)).toBeGreaterThan(100);
    expect(hitTestsOfAChange(true)).toBe(0);
  });

  it("the view's style still answers what is written to it, and the view still draws the change", () => {
    const host = document.createElement("div");
    document.body.append(host);
    const view = new EditorView(host, { state: EditorState.create({ doc: schema.node("doc", null, [schema.node("paragraph", null, [schema.text("One")])]) }) });
    withoutAnchoring(view);
    keepScrollAnchoringOff(view.dom);
    const style = view.dom.style as CSSStyleDeclaration & { overflowAnchor?: string };
    expect(style.overflowAnchor).toBe("none");
    view.dom.style.color = "red";
    expect(view.dom.getAttribute("style")).toContain("color: red");
    view.dispatch(view.state.tr.insertText("!", 4));
    expect(view.dom.textContent).toBe("One!");
    view.destroy();
  });
});
