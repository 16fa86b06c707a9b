import { describe, expect, it } from "vitest";
import type { Node as PMNode } from "prosemirror-model";
import { EditorState, TextSelection } from "prosemirror-state";
import { history, undo } from "prosemirror-history";
import { schema } from "../document/schema";
import { directionPlugin, endMarkerPlaces } from "./directionPlugin";
import { TypingDirection, typedDirection } from "./typingDirection";
import { doc as docOf, p } from "../document/testDocuments";

const f = (tex: string) => schema.node("math_inline", { tex });

// An editor whose clock the test moves; the caret at the end of the last block.
function editor(doc: PMNode) {
  let clock = 0;
  const typing = new TypingDirection();
  let state = EditorState.create({ doc, plugins: [history(), directionPlugin({ now: () => clock, typing, endMarker: false })] });
  state = state.apply(state.tr.setSelection(TextSelection.atEnd(state.doc)));
  const note = (key: string, at: number, code = "") => {
    clock = at;
    typing.note({ key, code }, at);
  };
  return {
    /// A key pressed at `at` ms whose character went elsewhere (another
    /// line, before the test): only its direction is noted, as the page's
    /// key listener notes every key.
    note,
    /// A key typed at `at` ms into the line at the caret.
    type(key: string, at: number, code = "") {
      note(key, at, code);
      state = state.apply(state.tr.insertText(key));
    },
    undo() {
      undo(state, (tr) => (state = state.apply(tr)));
    },
    get lastDir() {
      return state.doc.lastChild!.attrs.dir;
    },
  };
}

type Action = ["note" | "type", string, number, string?];

describe("the direction of the line being typed in", () => {
  it.each<[string, Action[], string]>([
    ["a digit right after a Hebrew letter makes the empty line right to left", [["note", "ש", 0], ["type", "3", 100]], "rtl"],
    ["a digit just after the two seconds leaves the line as it was", [["note", "ש", 0], ["type", "3", 2001]], "auto"],
    ["a digit typed with no letter before leaves the line as it was", [["type", "3", 0]], "auto"],
    ["the first English letter typed later gives the line back to its letters",
      [["note", "ש", 0], ["type", "3", 100], ["type", "a", 300]], "auto"],
    ["a Hebrew keyboard's full stop (its Slash key) counts as Hebrew", [["type", ".", 10, "Slash"], ["type", "4", 20]], "rtl"],
    ["an English keyboard's full stop after Hebrew turns the line left to right",
      [["note", "ש", 0], ["type", "3", 100], ["type", ".", 200, "Period"]], "ltr"],
    ["an Arabic letter counts as right to left", [["note", "ب", 0], ["type", "(", 50]], "rtl"],
  ])("%s", (_name, actions, want) => {
    const e = editor(docOf(p("Hello"), p("")));
    for (const [what, key, at, code] of actions) e[what](key, at, code);
    expect(e.lastDir).toBe(want);
  });

  it("leaves an empty paragraph of a list item alone", () => {
    let clock = 0;
    const typing = new TypingDirection();
    const list = schema.node("bullet_list", null, [schema.node("list_item", null, [p("")])]);
    let state = EditorState.create({ doc: docOf(p("Hello"), list), plugins: [directionPlugin({ now: () => clock, typing, endMarker: false })] });
    state = state.apply(state.tr.setSelection(TextSelection.atEnd(state.doc)));
    typing.note({ key: "ש", code: "KeyA" }, 0);
    clock = 50;
    state = state.apply(state.tr.insertText("3"));
    expect(state.doc.lastChild!.firstChild!.firstChild!.attrs.dir).toBe("auto");
  });

  it("is undone with the key that turned the line", () => {
    const e = editor(docOf(p("Hello"), p("")));
    e.note("ש", 0);
    e.type("3", 100);
    e.undo();
    expect(e.lastDir).toBe("auto");
  });
});

describe("typed keys", () => {
  it.each([
    ["ש", "KeyA", "rtl"], ["a", "KeyA", "ltr"], ["Ж", "KeyF", "ltr"], ["3", "Digit3", null],
    [".", "Slash", "rtl"], ["/", "KeyQ", "rtl"], ["'", "KeyW", "rtl"], [",", "Quote", "rtl"],
    [".", "Period", "ltr"], ["/", "Slash", "ltr"], [",", "Comma", "ltr"], ["'", "Quote", "ltr"],
    [" ", "Space", null], ["Enter", "Enter", null], ["-", "Minus", null],
  ])("%j on %s types %s", (key, code, want) => {
    expect(typedDirection(key, code)).toBe(want);
  });

  it("ignores keys with Ctrl, Meta or Alt", () => {
    const typing = new TypingDirection();
    typing.note({ key: "ש", code: "KeyA", ctrlKey: true }, 0);
    typing.note({ key: "ש", code: "KeyA", altKey: true }, 0);
    expect(typing.current(10)).toBeNull();
  });
});

describe("the right-to-left end marker", () => {
  it.each<[string, PMNode, number[]]>([
    ["after a Hebrew line ending in a Latin word", docOf(p("שלום world")), [11]],
    ["after a Hebrew line ending in a digit", docOf(p("שלום 3")), [7]],
    ["after a Hebrew line ending in a formula", docOf(schema.node("paragraph", null, [schema.text("שלום "), f("x")])), [7]],
    ["not after a line ending in a Hebrew letter", docOf(p("world שלום")), []],
    ["not on a left-to-right line", docOf(p("Hello 3")), []],
    ["not on an empty right-to-left line", docOf(p("שלום"), p("")), []],
  ])("%s", (_name, doc, want) => {
    expect(endMarkerPlaces(doc)).toEqual(want);
  });
});
