// @vitest-environment jsdom
import { describe, expect, it } from "vitest";
import { EditorState, NodeSelection, Plugin, TextSelection } from "prosemirror-state";
import { EditorView } from "prosemirror-view";
import { schema } from "../document/schema";
import { doc as docOf, p } from "../document/testDocuments";
import { tripleClickPlugin, tripleClickSelection } from "./tripleClick";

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

// A view whose press lands at the position `at` (the test has no layout to
// find it from the pointer), with the plugins given.
function viewAt(at: { pos: number; inside: number }, plugins: Plugin[] = []) {
  const place = document.createElement("div");
  document.body.append(place);
  const view = new EditorView(place, { state: EditorState.create({ doc: sample(), plugins: [...plugins, tripleClickPlugin()] }) });
  view.posAtCoords = () => ({ ...at, affinity: 1 });
  view.dispatch(view.state.tr.setSelection(TextSelection.create(view.state.doc, 3)));
  return view;
}
const press = (view: EditorView, init: MouseEventInit) => {
  const e = new MouseEvent("mousedown", { bubbles: true, cancelable: true, button: 0, clientX: 5, clientY: 5, ...init });
  view.dom.dispatchEvent(e);
  return e;
};

describe("the press's own count decides", () => {
  it("a third press selects the paragraph however long the page took since the second, and is the editor's alone", () => {
    const view = viewAt({ pos: 4, inside: 0 });
    const e = press(view, { detail: 3 });
    expect([view.state.selection.from, view.state.selection.to]).toEqual([1, 8]);
    expect(e.defaultPrevented).toBe(true);
    view.destroy();
  });

  it.each([
    ["a second press", { detail: 2 }],
    ["a third press with Ctrl", { detail: 3, ctrlKey: true }],
    ["a third press with Shift", { detail: 3, shiftKey: true }],
    ["a third press of the middle button", { detail: 3, button: 1 }],
  ])("%s is left to the editor's own handling", (_name, init) => {
    const view = viewAt({ pos: 4, inside: 0 });
    const e = new MouseEvent("mousedown", { cancelable: true, button: 0, ...init });
    const handled = tripleClickPlugin().props.handleDOMEvents!.mousedown!.call(null as never, view, e);
    expect([handled, e.defaultPrevented]).toEqual([false, false]);
    expect([view.state.selection.from, view.state.selection.to]).toEqual([3, 3]);
    view.destroy();
  });

  it("a node's own triple-click handler is asked first, innermost first, and keeps the press", () => {
    const asked: string[] = [];
    const own = new Plugin({
      props: {
        handleTripleClickOn: (_view, _pos, node, _at, _event, direct) => {
          asked.push(`${node.type.name}${direct ? " (direct)" : ""}`);
          return node.type.name === "paragraph";
        },
      },
    });
    const view = viewAt({ pos: 4, inside: 0 }, [own]);
    const e = press(view, { detail: 3 });
    expect(asked).toEqual(["paragraph (direct)"]);
    expect([view.state.selection.from, view.state.selection.to]).toEqual([3, 3]);
    expect(e.defaultPrevented).toBe(true);
    view.destroy();
  });
});
