import { EditorState, NodeSelection, TextSelection } from "prosemirror-state";
import type { EditorView } from "prosemirror-view";
import { afterEach, describe, expect, it, vi } from "vitest";
import { schema } from "../document/schema";
import { doc, p } from "../document/testDocuments";
import { currentContextMenu, hideContextMenu, menuIgnoresClick, showContextMenu } from "../pageInput/contextMenu";
import { editorMenuPlugin } from "./editorMenuPlugin";

const formula = schema.nodes.math_inline.create({ tex: "x^2" });
const d = doc(p(["a ", formula, " b"]));

// A view with no layout of its own: its caret stands where `caretAt` says.
function viewAt(selection: EditorState["selection"], caretAt: { left: number; top: number; bottom: number }) {
  const state = EditorState.create({ schema, doc: d, selection });
  const asked: number[] = [];
  const view = {
    state,
    editable: true,
    dom: { contains: () => false, ownerDocument: {} },
    coordsAtPos: (pos: number) => {
      asked.push(pos);
      return { ...caretAt, right: caretAt.left };
    },
  } as unknown as EditorView;
  return { view, asked };
}

const keyOf = (key: string, mods: { shiftKey?: boolean; ctrlKey?: boolean } = {}) =>
  ({ key, shiftKey: false, ctrlKey: false, altKey: false, metaKey: false, ...mods, preventDefault: () => {} }) as unknown as KeyboardEvent;

const press = (view: EditorView, e: KeyboardEvent) => editorMenuPlugin().props.handleKeyDown!.call(null as never, view, e);

afterEach(() => {
  hideContextMenu();
  vi.restoreAllMocks();
});

describe("the menu at the caret", () => {
  it.each([
    ["Shift+F10", keyOf("F10", { shiftKey: true })],
    ["the menu key", keyOf("ContextMenu")],
  ])("%s opens it one pixel inside the caret's left edge at its middle, for the caret's position", (_, key) => {
    const { view, asked } = viewAt(TextSelection.create(d, 2), { left: 120, top: 40, bottom: 58 });
    expect(press(view, key)).toBe(true);
    expect(asked).toEqual([2]);
    expect(currentContextMenu()).toMatchObject({ x: 121, y: 49, about: "prose", byKeys: true });
  });

  it("is about the selected node", () => {
    const { view } = viewAt(NodeSelection.create(d, 3), { left: 10, top: 0, bottom: 20 });
    press(view, keyOf("F10", { shiftKey: true }));
    expect(currentContextMenu()).toMatchObject({ x: 11, y: 10, about: "math_inline" });
  });

  it.each([
    ["F10 alone", keyOf("F10")],
    ["Control+Shift+F10", keyOf("F10", { shiftKey: true, ctrlKey: true })],
    ["Control with the menu key", keyOf("ContextMenu", { ctrlKey: true })],
  ])("%s opens nothing", (_, key) => {
    const { view } = viewAt(TextSelection.create(d, 2), { left: 120, top: 40, bottom: 58 });
    expect(press(view, key)).toBe(false);
    expect(currentContextMenu()).toBeNull();
  });
});

describe("a left click just after the keys opened the menu", () => {
  const click = { type: "click", button: 0, detail: 1 };
  // how the menu was opened, the click, milliseconds after, ignored
  it.each([
    ["keys", click, 0, true],
    ["keys", click, 599, true],
    ["keys", click, 600, false],
    ["keys", { type: "pointerdown", button: 0, detail: 0 }, 300, true],
    ["keys", { ...click, button: 2 }, 100, false],
    // A click a script or a key made (Enter on a button) is no pointer's.
    ["keys", { ...click, detail: 0 }, 100, false],
    ["a press", click, 100, false],
  ] as const)("opened by %s, %j %i ms after: ignored %s", (by, e, after, ignored) => {
    const now = vi.spyOn(performance, "now").mockReturnValue(5000);
    showContextMenu({ x: 1, y: 1, about: "prose", byKeys: by === "keys", groups: [[{ label: "One", run: () => {} }]] });
    now.mockReturnValue(5000 + after);
    expect(menuIgnoresClick(e as unknown as MouseEvent)).toBe(ignored);
  });

  it("is no concern without a menu", () => {
    expect(menuIgnoresClick({ type: "click", button: 0, detail: 1 } as unknown as MouseEvent)).toBe(false);
  });
});
