// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import type { Node as PMNode } from "prosemirror-model";
import { EditorState, TextSelection, type Plugin } from "prosemirror-state";
import { EditorView } from "prosemirror-view";
import { schema } from "../document/schema";
import { onToasts } from "../notices/notices";
import { hebrewKeyDown, resetTypingMode, setTypingMode } from "../commands/typingMode";
import { pastedReference } from "../context/pastePlugin";
import { createEditorState, editorPluginPlaces } from "./editorState";

// jsdom lays nothing out; the view measures the caret to scroll it into view.
const noRect = { left: 0, right: 0, top: 0, bottom: 0, width: 0, height: 0, x: 0, y: 0 } as DOMRect;
Range.prototype.getClientRects ??= () => [] as unknown as DOMRectList;
Range.prototype.getBoundingClientRect ??= () => noRect;

const p = (...content: (PMNode | string)[]) => schema.nodes.paragraph.create(null, content.map((c) => (typeof c === "string" ? schema.text(c) : c)));
const doc = (...blocks: PMNode[]) => schema.nodes.doc.create(null, blocks);
const ol = (order: number, ...items: string[]) =>
  schema.nodes.ordered_list.create({ order, label: "decimal" }, items.map((i) => schema.nodes.list_item.create(null, p(i))));

let views: EditorView[] = [];
afterEach(() => {
  for (const v of views) v.destroy();
  views = [];
  document.body.innerHTML = "";
  resetTypingMode();
});

/// A view on `state` with the caret at the end of its last text block.
function viewOf(state: EditorState): EditorView {
  const place = document.createElement("div");
  document.body.append(place);
  const end = TextSelection.atEnd(state.doc);
  const view = new EditorView(place, { state: state.apply(state.tr.setSelection(end)) });
  views.push(view);
  return view;
}

// Typing as the browser does: each character offered to the text-input
// handlers (the typing rules) first, else inserted.
function type(view: EditorView, text: string) {
  for (const ch of text) {
    const { from, to } = view.state.selection;
    const taken = view.someProp("handleTextInput", (f) => f(view, from, to, ch, () => view.state.tr.insertText(ch, from, to)));
    if (!taken) view.dispatch(view.state.tr.insertText(ch, from, to));
  }
}

/// A key press as the view hands it to its plugins; whether one took it.
function press(view: EditorView, init: KeyboardEventInit): boolean {
  const e = new KeyboardEvent("keydown", { bubbles: true, cancelable: true, ...init });
  return view.someProp("handleKeyDown", (f) => f(view, e)) ?? false;
}

// The document as text blocks: [type or layout, text].
const blocks = (d: PMNode) => {
  const out: [string, string][] = [];
  d.descendants((n) => {
    if (!n.isTextblock) return true;
    const kind = n.type.name === "heading" ? n.attrs.layout : n.type.name;
    let text = "";
    n.forEach((c) => {
      text += c.isText ? c.text! : c.type.name === "math_inline" ? `$${c.attrs.tex}$` : "?";
    });
    out.push([kind, text]);
    return false;
  });
  return out;
};

describe("typing rules", () => {
  it.each([
    ["three hyphens give an em dash", "--" + "-", [["paragraph", "—"]]],
    ["a letter then two hyphens gives an en dash", "a--", [["paragraph", "a–"]]],
    ["three dots give an ellipsis", "wait...", [["paragraph", "wait…"]]],
    ["one number sign makes a Section", "# Intro", [["Section", "Intro"]]],
    ["three make a Subsubsection", "### Intro", [["Subsubsection", "Intro"]]],
    ["four do nothing", "#### Intro", [["paragraph", "#### Intro"]]],
    ["dollars make an inline formula", "so $x^2$ ok", [["paragraph", "so $x^2$ ok"]]],
    ["a lone dollar stays text", "$5 each", [["paragraph", "$5 each"]]],
  ])("%s", (_name, typed, expected) => {
    const view = viewOf(createEditorState(doc(p())));
    type(view, typed);
    expect(blocks(view.state.doc)).toEqual(expected);
  });

  it("makes the formula a node with the LaTeX between the dollars", () => {
    const view = viewOf(createEditorState(doc(p())));
    type(view, "$x^2$");
    const math = view.state.doc.firstChild!.firstChild!;
    expect([math.type.name, math.attrs.tex]).toEqual(["math_inline", "x^2"]);
  });

  it.each([
    ["continues a decimal list of one item starting at 1", ol(1, "one"), ["ordered_list", 2]],
    ["does nothing under a list starting at 3", ol(3, "three"), ["ordered_list", 1]],
  ])("“2. ” %s", (_name, list, [kind, items]) => {
    const view = viewOf(createEditorState(doc(list, p())));
    type(view, "2. ");
    expect([view.state.doc.firstChild!.type.name, view.state.doc.firstChild!.childCount]).toEqual([kind, items]);
  });

  it("wraps “> ” in a quotation and “- ” in a bullet list", () => {
    const a = viewOf(createEditorState(doc(p())));
    type(a, "> q");
    expect(a.state.doc.firstChild!.type.name).toBe("blockquote");
    const b = viewOf(createEditorState(doc(p())));
    type(b, "- item");
    expect(b.state.doc.firstChild!.type.name).toBe("bullet_list");
  });

  it("links an address ended by a blank, leaving the full stop after it out", () => {
    const view = viewOf(createEditorState(doc(p())));
    type(view, "see www.example.org. ");
    const linked: string[] = [];
    view.state.doc.descendants((n) => {
      const link = n.marks.find((m) => m.type === schema.marks.link);
      if (n.isText && link) linked.push(`${n.text} → ${link.attrs.href}`);
    });
    expect(linked).toEqual(["www.example.org → https://www.example.org"]);
    expect(view.state.doc.textContent).toBe("see www.example.org. ");
  });

  it.each([
    ["after “# ” brings the marker back as text", "# ", true, [["paragraph", "# "]]],
    ["after “- ” brings the marker back", "- ", true, [["paragraph", "- "]]],
    ["after “1. ” brings the number back", "1. ", true, [["paragraph", "1. "]]],
    ["after “--” is left to the browser's own deletion of the dash", "a--", false, [["paragraph", "a–"]]],
  ])("Backspace %s", (_name, typed, taken, expected) => {
    const view = viewOf(createEditorState(doc(p())));
    type(view, typed);
    expect(press(view, { key: "Backspace" })).toBe(taken);
    expect(blocks(view.state.doc)).toEqual(expected);
  });
});

describe("the plugins' order", () => {
  // Backspace right after "# " in a second paragraph: the base key map
  // undoes the rule; ProseMirror's own key map, were it first, would join
  // the new heading into the paragraph before it.
  const afterHeadingRule = (plugins: Plugin[]) => {
    const view = viewOf(EditorState.create({ schema, doc: doc(p("a"), p()), plugins }));
    type(view, "# ");
    press(view, { key: "Backspace" });
    return blocks(view.state.doc);
  };

  it("gives a key two plugins handle to the earlier one", () => {
    const places = editorPluginPlaces();
    const ours = places.find((p) => p.place === 60)!;
    const library = places.find((p) => p.place === 61)!;
    expect(ours.place).toBeLessThan(library.place);
    expect(afterHeadingRule(places.flatMap((p) => p.plugins))).toEqual([["paragraph", "a"], ["paragraph", "# "]]);
    const swapped = places.map((p) => (p === ours ? library : p === library ? ours : p));
    expect(afterHeadingRule(swapped.flatMap((p) => p.plugins))).toEqual([["paragraph", "a"]]);
  });
});

describe("base keys", () => {
  let notices: string[] = [];
  let stop = () => {};
  beforeEach(() => {
    notices = [];
    stop = onToasts((list) => {
      notices = list.map((t) => t.text);
    });
  });
  afterEach(() => stop());

  it("Tab in a paragraph indented eight steps says so and keeps the indent", () => {
    const view = viewOf(createEditorState(doc(schema.nodes.paragraph.create({ indent: 8 }, schema.text("far")))));
    press(view, { key: "Tab" });
    expect(view.state.doc.firstChild!.attrs.indent).toBe(8);
    expect(notices).toContain("As far in as an indent goes: eight steps.");
  });

  it("Tab indents a paragraph one step, and a Tab reported as Unidentified does the same", () => {
    const view = viewOf(createEditorState(doc(p("x"))));
    press(view, { key: "Tab" });
    press(view, { key: "Unidentified", code: "Tab" });
    expect(view.state.doc.firstChild!.attrs.indent).toBe(2);
  });

  it("Mod-z after a typing rule undoes the rule first", () => {
    const view = viewOf(createEditorState(doc(p())));
    type(view, "a--");
    press(view, { key: "z", ctrlKey: true });
    expect(view.state.doc.textContent).toBe("a--");
  });
});

describe("pasted references", () => {
  it.each([
    ["\\ref{x}", { kind: "ref", label: "x" }],
    ["  \\eqref{eq:1}\n", { kind: "eqref", label: "eq:1" }],
    ["see \\ref{x}", null],
    ["\\ref{}", null],
    ["\\pageref{x}", null],
  ])("%j", (text, expected) => {
    expect(pastedReference(text)).toEqual(expected);
  });
});

describe("Hebrew typing mode", () => {
  let notices: string[] = [];
  let stop = () => {};
  beforeEach(() => {
    notices = [];
    stop = onToasts((list) => {
      notices = list.map((t) => t.text);
    });
  });
  afterEach(() => stop());

  const keyOn = (view: EditorView, init: KeyboardEventInit, target: EventTarget = view.dom) => {
    const e = new KeyboardEvent("keydown", { bubbles: true, cancelable: true, ...init });
    Object.defineProperty(e, "target", { value: target });
    return hebrewKeyDown(e, view);
  };

  it("types the letters of the key positions, and leaves other keys alone", () => {
    const view = viewOf(createEditorState(doc(p())));
    expect(keyOn(view, { key: "s", code: "KeyS" })).toBe(false);
    setTypingMode("hebrew");
    for (const code of ["KeyS", "KeyH", "KeyL", "KeyO", "KeyM", "Quote", "Comma"]) expect(keyOn(view, { key: "?", code })).toBe(true);
    expect(view.state.doc.textContent).toBe("דיךםצ,ת");
    expect(keyOn(view, { key: "A", code: "KeyA", shiftKey: true })).toBe(false);
    expect(keyOn(view, { key: "c", code: "KeyC", ctrlKey: true })).toBe(false);
    expect(keyOn(view, { key: "1", code: "Digit1" })).toBe(false);
    expect(keyOn(view, { key: "a", code: "KeyA" }, document.body)).toBe(false);
    expect(view.state.doc.textContent).toBe("דיךםצ,ת");
  });

  it("offers its letters to the typing rules: “#” and a blank still make a Section", () => {
    const view = viewOf(createEditorState(doc(p())));
    setTypingMode("hebrew");
    type(view, "# ");
    keyOn(view, { key: "t", code: "KeyT" });
    expect(blocks(view.state.doc)).toEqual([["Section", "א"]]);
  });

  it("tells the mode at every switch, also when it was already so", () => {
    setTypingMode("hebrew");
    setTypingMode("off");
    setTypingMode("off");
    expect(notices).toEqual(["Typing Hebrew. The same key goes back.", "Typing what the keyboard types.", "Typing what the keyboard types."]);
  });
});
