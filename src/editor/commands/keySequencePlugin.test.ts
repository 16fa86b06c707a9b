// @vitest-environment jsdom
import { afterEach, describe, expect, it } from "vitest";
import { EditorState } from "prosemirror-state";
import { EditorView } from "prosemirror-view";
import { schema } from "../document/schema";
import { commandLabel, describeCommand, isCommandSupported } from "./commandTable";
import { KeyBindings } from "./keyBindings";
import { keySequencePlugin } from "./keySequencePlugin";
import { pageSequence } from "./pageKeys";

const bindings = new KeyBindings({
  flavour: "cua", platform: "linux", browser: false,
  readUser: () => ({ binds: [], unbinds: [], from: "" }), userVersion: () => 0,
  isCommandSupported, commandLabel, translate: (k) => k,
});

let views: EditorView[] = [];
afterEach(() => {
  for (const v of views) v.destroy();
  views = [];
  document.body.replaceChildren();
});

// An editor whose key sequence runs nothing but records the commands, with
// a text field and the formula editor's own input inside it, and a field outside.
function setUp() {
  const ran: string[] = [];
  const place = document.createElement("div");
  const outside = document.createElement("input");
  document.body.append(place, outside);
  const plugin = keySequencePlugin((e, view) =>
    pageSequence.step(e, view, { bindings, platform: "linux", describeCommand, run: (c) => (ran.push(c), true) }),
  );
  const view = new EditorView(place, { state: EditorState.create({ schema, plugins: [plugin] }) });
  views.push(view);
  const field = document.createElement("input");
  const formula = document.createElement("textarea");
  formula.className = "math-core-input";
  view.dom.append(field, formula);
  return { view, ran, field, formula, outside };
}

const key = (key: string, code: string, mods: KeyboardEventInit = {}) => {
  const e = new KeyboardEvent("keydown", { key, code, bubbles: true, cancelable: true, ...mods });
  (document.activeElement ?? document.body).dispatchEvent(e);
  return e;
};

describe("the key-sequence plugin", () => {
  it("takes keys in its editor and in the formula editor's input, not in other fields", () => {
    const { view, ran, field, formula } = setUp();
    view.focus();
    expect(key("m", "KeyM", { ctrlKey: true }).defaultPrevented).toBe(true);
    formula.focus();
    key("m", "KeyM", { ctrlKey: true, shiftKey: true });
    field.focus();
    expect(key("m", "KeyM", { ctrlKey: true }).defaultPrevented).toBe(false);
    expect(ran).toEqual(["math-mode", "math-display"]);
  });

  it.each([
    ["the focus going to a field outside", (s: ReturnType<typeof setUp>) => s.outside.focus()],
    ["a pointer press", () => document.body.dispatchEvent(new Event("pointerdown", { bubbles: true }))],
    ["the window losing the focus", () => window.dispatchEvent(new Event("blur"))],
    ["an input method composing", () => key("Process", "KeyA", { isComposing: true })],
    ["the view's end", (s: ReturnType<typeof setUp>) => s.view.destroy()],
  ])("ends a pending sequence on %s", (_name, end) => {
    const s = setUp();
    s.view.focus();
    key("m", "KeyM", { altKey: true });
    expect(pageSequence.pending()).toBe(true);
    end(s);
    expect(pageSequence.pending()).toBe(false);
  });

  it("lets a pending sequence take a letter the input method passes on", () => {
    const { view, ran } = setUp();
    view.focus();
    key("m", "KeyM", { altKey: true });
    key("f", "KeyF", { keyCode: 229 });
    expect(ran).toEqual(["math-insert \\frac"]);
  });
});
