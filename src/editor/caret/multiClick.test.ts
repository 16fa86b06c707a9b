// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from "vitest";
import { EditorState, NodeSelection, Plugin, TextSelection } from "prosemirror-state";
import { EditorView } from "prosemirror-view";
import { schema } from "../document/schema";
import { doc as docOf, p } from "../document/testDocuments";
import { editorClicksPlugin } from "./clicksPlugin";
import { pressCount, tripleClickSelection } from "./multiClick";

const formula = () => schema.node("math_display", { tex: "x^2" });
// "one two" then "three" then a displayed formula: the first paragraph runs
// 0–9 (text 1–8), the second 9–16 (text 10–15), the formula stands at 16.
const sample = () => docOf(p("one two"), p("three"), formula());

describe("what a triple click selects", () => {
  it.each([
    ["in the first paragraph's text", 1, [1, 8]],
    ["in the second paragraph", 9, [10, 15]],
  ])("%s: the paragraph's text", (_name, inside, [from, to]) => {
    const state = EditorState.create({ doc: sample() });
    const sel = tripleClickSelection(state, inside)!;
    expect(sel).toBeInstanceOf(TextSelection);
    expect([sel.from, sel.to]).toEqual([from, to]);
  });

  it("on a displayed formula: the formula as a node; outside every node: nothing in a document of blocks", () => {
    const state = EditorState.create({ doc: sample() });
    const sel = tripleClickSelection(state, 16)!;
    expect(sel).toBeInstanceOf(NodeSelection);
    expect(sel.from).toBe(16);
    expect(tripleClickSelection(state, -1)).toBeNull();
  });
});

describe("a press's count", () => {
  it.each([
    [0, 1], [1, 1], [2, 2], [3, 3], [4, 1], [5, 2], [6, 3],
  ])("a press whose own count is %i is press %i of a row", (detail, count) => {
    expect(pressCount({ detail })).toBe(count);
  });
});

// A view whose press lands at the position `at` (the test has no layout to
// find it from the pointer), with the plugins given and the editor's clicks.
function viewAt(at: { pos: number; inside: number }, plugins: Plugin[] = []) {
  const place = document.createElement("div");
  document.body.append(place);
  const view = new EditorView(place, { state: EditorState.create({ doc: sample(), plugins: [...plugins, editorClicksPlugin()] }) });
  view.posAtCoords = () => ({ ...at, affinity: 1 });
  view.dispatch(view.state.tr.setSelection(TextSelection.create(view.state.doc, 3)));
  return view;
}
const press = (view: EditorView, init: MouseEventInit) => {
  const e = new MouseEvent("mousedown", { bubbles: true, cancelable: true, button: 0, clientX: 5, clientY: 5, ...init });
  (view.dom.querySelector("p") ?? view.dom).dispatchEvent(e);
  return e;
};
// Whether a press got past the clicks to the editor's own handling, which
// it then does not reach: that wants a real page's selection.
function reachesTheEditor(view: EditorView): () => boolean {
  let reached = false;
  view.dom.addEventListener("mousedown", (e) => {
    reached = true;
    e.stopPropagation();
  }, true);
  return () => reached;
}
const selected = (view: EditorView) => [view.state.selection.from, view.state.selection.to];

afterEach(() => {
  vi.restoreAllMocks();
});

describe("the press's own count decides", () => {
  it.each([
    ["a second press selects the word", 2, [5, 8]],
    ["a third press selects the paragraph", 3, [1, 8]],
  ])("%s, and is the editor's alone", (_name, detail, span) => {
    const view = viewAt({ pos: 6, inside: 0 });
    const e = press(view, { detail });
    expect(selected(view)).toEqual(span);
    expect(e.defaultPrevented).toBe(true);
    view.destroy();
  });

  it("a row of presses held up before the second and before the third: a word, then the paragraph", () => {
    // The page gets to each press 700 ms after the one before, longer than
    // any count kept from the handling's own times allows.
    let now = 10_000;
    vi.spyOn(performance, "now").mockImplementation(() => now);
    vi.spyOn(Date, "now").mockImplementation(() => now);
    const view = viewAt({ pos: 6, inside: 0 });
    const passedOn = reachesTheEditor(view);
    press(view, { detail: 1 });
    expect(passedOn()).toBe(true);
    now += 700;
    press(view, { detail: 2 });
    expect(selected(view)).toEqual([5, 8]);
    now += 700;
    press(view, { detail: 3 });
    expect(selected(view)).toEqual([1, 8]);
    view.destroy();
  });

  it.each([
    ["a first press", { detail: 1 }],
    ["a fourth press", { detail: 4 }],
    ["a third press with Ctrl", { detail: 3, ctrlKey: true }],
    ["a third press with Shift", { detail: 3, shiftKey: true }],
    ["a second press with Alt", { detail: 2, altKey: true }],
    ["a third press of the middle button", { detail: 3, button: 1 }],
  ])("%s is left to the editor's own handling", (_name, init) => {
    const view = viewAt({ pos: 6, inside: 0 });
    const passedOn = reachesTheEditor(view);
    const e = press(view, init);
    expect([e.defaultPrevented, passedOn()]).toEqual([false, true]);
    expect(selected(view)).toEqual([3, 3]);
    view.destroy();
  });

  it.each([
    ["triple", 3, "handleTripleClickOn"],
    ["double", 2, "handleDoubleClickOn"],
  ])("a node's own %s-click handler is asked first, innermost first, and keeps the press", (_name, detail, prop) => {
    const asked: string[] = [];
    const own = new Plugin({
      props: {
        [prop]: (_view: EditorView, _pos: number, node: { type: { name: string } }, _at: number, _event: MouseEvent, direct: boolean) => {
          asked.push(`${node.type.name}${direct ? " (direct)" : ""}`);
          return node.type.name === "paragraph";
        },
      },
    });
    const view = viewAt({ pos: 4, inside: 0 }, [own]);
    const e = press(view, { detail });
    expect(asked).toEqual(["paragraph (direct)"]);
    expect(selected(view)).toEqual([3, 3]);
    expect(e.defaultPrevented).toBe(true);
    view.destroy();
  });

  it("a double press inside a formula is the formula's own", () => {
    const view = viewAt({ pos: 6, inside: 0 });
    const math = document.createElement("span");
    math.className = "math-inline";
    view.dom.querySelector("p")!.append(math);
    const passedOn = reachesTheEditor(view);
    const e = new MouseEvent("mousedown", { bubbles: true, cancelable: true, button: 0, detail: 2 });
    math.dispatchEvent(e);
    expect([e.defaultPrevented, passedOn()]).toEqual([false, true]);
    expect(selected(view)).toEqual([3, 3]);
    view.destroy();
  });
});
