// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import type { Node as PMNode } from "prosemirror-model";
import { Fragment, Slice } from "prosemirror-model";
import { EditorState, NodeSelection, TextSelection, type Plugin } from "prosemirror-state";
import { EditorView } from "prosemirror-view";
import { schema } from "../document/schema";
import { onToasts } from "../notices/notices";
import { hebrewKeyDown, resetTypingMode, setTypingMode } from "../commands/typingMode";
import { pastedReference } from "../editing/pastePlugin";
import { createEditorState, editorPluginPlaces } from "./editorState";
import { pullNextBlock } from "../editing/baseKeys";
import { doc, p } from "../document/testDocuments";

// jsdom lays nothing out; the view measures the caret to scroll it into view.
const noRect = { left: 0, right: 0, top: 0, bottom: 0, width: 0, height: 0, x: 0, y: 0 } as DOMRect;
Range.prototype.getClientRects ??= () => [] as unknown as DOMRectList;
Range.prototype.getBoundingClientRect ??= () => noRect;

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

  it.each([
    ["Ctrl+Enter breaks the line", { key: "Enter", ctrlKey: true }, [["paragraph", "o?ne"]]],
    ["Shift+Enter breaks the line", { key: "Enter", shiftKey: true }, [["paragraph", "o?ne"]]],
    ["Ctrl+Alt+Enter breaks the page", { key: "Enter", ctrlKey: true, altKey: true }, [["paragraph", "o"], ["paragraph", "ne"]]],
  ])("%s", (_name, init: KeyboardEventInit, expected) => {
    const view = viewOf(createEditorState(doc(p("one"))));
    view.dispatch(view.state.tr.setSelection(TextSelection.create(view.state.doc, 2)));
    expect(press(view, init)).toBe(true);
    expect(blocks(view.state.doc)).toEqual(expected);
    const kinds: string[] = [];
    view.state.doc.forEach((n) => kinds.push(n.type.name));
    expect(kinds).toEqual(init.altKey ? ["paragraph", "pagebreak", "paragraph"] : ["paragraph"]);
  });

  it.each([
    ["Ctrl+Up goes to the block's start", { key: "ArrowUp", ctrlKey: true }, 2, "|abcde"],
    ["Ctrl+Up at a block's start goes to the previous block's", { key: "ArrowUp", ctrlKey: true }, 6, "|abcde"],
    ["Ctrl+Up inside the second block stops at its start", { key: "ArrowUp", ctrlKey: true }, 7, "abc|de"],
    ["Ctrl+Down goes to the next block's start", { key: "ArrowDown", ctrlKey: true }, 2, "abc|de"],
  ])("%s", (_name, init, at, expected) => {
    const view = viewOf(createEditorState(doc(p("abc"), p("de"))));
    view.dispatch(view.state.tr.setSelection(TextSelection.create(view.state.doc, at)));
    expect(press(view, init)).toBe(true);
    view.dispatch(view.state.tr.insertText("|"));
    expect(view.state.doc.textContent).toBe(expected);
  });

  const code = (text: string) => schema.nodes.code_block.create(null, text ? schema.text(text) : null);
  it.each([
    ["Tab goes to the next multiple of four columns", "ab", [3, 3], { key: "Tab" }, "ab  |"],
    ["Tab indents every selected line by four", "a\n  b\nc", [1, 6], { key: "Tab" }, "    a\n      b|\nc"],
    ["Shift+Tab takes a line back to the previous multiple of four", "      x", [8, 8], { key: "Tab", shiftKey: true }, "    x|"],
    ["Enter keeps the line's leading spaces", "  if", [5, 5], { key: "Enter" }, "  if\n  |"],
  ])("in a listing, %s", (_name, text, [from, to], init: KeyboardEventInit, expected) => {
    const view = viewOf(createEditorState(doc(code(text))));
    view.dispatch(view.state.tr.setSelection(TextSelection.create(view.state.doc, from, to)));
    expect(press(view, init)).toBe(true);
    view.dispatch(view.state.tr.setSelection(TextSelection.create(view.state.doc, view.state.selection.to)).insertText("|"));
    expect(view.state.doc.firstChild!.textContent).toBe(expected);
  });

  it("Backspace at the start of a listing with text does nothing; an empty listing goes", () => {
    const full = viewOf(createEditorState(doc(p("a"), code("x"))));
    full.dispatch(full.state.tr.setSelection(TextSelection.create(full.state.doc, 4)));
    expect(press(full, { key: "Backspace" })).toBe(true);
    expect(full.state.doc.childCount).toBe(2);
    const emptied = viewOf(createEditorState(doc(p("a"), code(""))));
    expect(press(emptied, { key: "Backspace" })).toBe(true);
    expect(blocks(emptied.state.doc)).toEqual([["paragraph", "a"]]);
  });

  it("Tab in a table's last cell adds a row and goes to its first cell", () => {
    const cell = (t: string) => schema.nodes.table_cell.create(null, p(t));
    const table = schema.nodes.table.create(null, [schema.nodes.table_row.create(null, [cell("a"), cell("b")])]);
    const view = viewOf(createEditorState(doc(table, p())));
    view.dispatch(view.state.tr.setSelection(TextSelection.create(view.state.doc, 4)));
    press(view, { key: "Tab" });
    expect(view.state.selection.$head.parent.textContent).toBe("b");
    press(view, { key: "Tab" });
    expect(view.state.doc.firstChild!.childCount).toBe(2);
    view.dispatch(view.state.tr.insertText("c"));
    expect(view.state.doc.firstChild!.child(1).firstChild!.textContent).toBe("c");
  });

  const li = (...content: PMNode[]) => schema.nodes.list_item.create(null, content);
  const ul = (...items: PMNode[]) => schema.nodes.bullet_list.create(null, items);
  it.each([
    ["pulls the first item of a list below up, the emptied list going too", doc(p("a"), ul(li(p("b")))), [["paragraph", "ab"]]],
    ["pulls the next item up and keeps the rest of the list", doc(ul(li(p("a")), li(p("b")), li(p("c")))), [["paragraph", "ab"], ["paragraph", "c"]]],
    ["leaves an item of two blocks to the join", doc(p("a"), ul(li(p("b"), p("c")))), null],
  ])("Delete at a block's end %s", (_name, d, expected) => {
    const view = viewOf(createEditorState(d));
    const caret = 2;
    view.dispatch(view.state.tr.setSelection(TextSelection.create(view.state.doc, d.firstChild!.isTextblock ? caret : caret + 2)));
    const before = view.state.selection.head;
    const ran = pullNextBlock(view.state, view.dispatch);
    expect(ran).toBe(expected !== null);
    if (expected) {
      expect(blocks(view.state.doc)).toEqual(expected);
      expect(view.state.selection.head).toBe(before);
    }
  });

  it("Mod-z after a typing rule undoes the rule first", () => {
    const view = viewOf(createEditorState(doc(p())));
    type(view, "a--");
    press(view, { key: "z", ctrlKey: true });
    expect(view.state.doc.textContent).toBe("a--");
  });
});

describe("a closed note the caret enters", () => {
  it.each([
    ["a margin note opens", "marginal", "foot", true],
    ["a footnote opens while footnotes go at the end", "footnote", "end", true],
    ["a footnote stays closed while footnotes are at the foot of the page", "footnote", "foot", false],
  ])("%s", (_name, type, footnotes, opened) => {
    const note = schema.nodes[type].create({ open: false }, schema.text("n"));
    const d = schema.nodes.doc.create({ footnotes }, [p(["a", note, "b"])]);
    const view = viewOf(createEditorState(d));
    view.dispatch(view.state.tr.setSelection(TextSelection.create(view.state.doc, 3)));
    expect(view.state.doc.firstChild!.child(1).attrs.open).toBe(opened);
  });
});

describe("after a paste", () => {
  const paste = (view: EditorView, content: PMNode[]) => {
    view.dispatch(view.state.tr.replaceSelection(new Slice(Fragment.from(content), 0, 0)).setMeta("paste", true));
  };

  it("a pasted formula left selected gives way to the caret just before it", () => {
    const view = viewOf(createEditorState(doc(p("ab"))));
    view.dispatch(view.state.tr.setSelection(TextSelection.create(view.state.doc, 2)));
    const tr = view.state.tr.replaceSelectionWith(schema.nodes.math_inline.create({ tex: "x" }));
    view.dispatch(tr.setSelection(NodeSelection.create(tr.doc, 2)).setMeta("paste", true));
    expect(view.state.selection instanceof TextSelection && view.state.selection.head).toBe(2);
  });

  it("a caret carried into the figure after a pasted figure goes to a new paragraph between them", () => {
    const figure = (t: string) => schema.nodes.figure.create(null, schema.nodes.caption.create(null, schema.text(t)));
    const view = viewOf(createEditorState(doc(p(), figure("g"))));
    view.dispatch(view.state.tr.setSelection(TextSelection.create(view.state.doc, 1)));
    paste(view, [figure("f")]);
    expect(blocks(view.state.doc)).toEqual([["caption", "f"], ["paragraph", ""], ["caption", "g"]]);
    expect(view.state.selection.$head.parent.type.name).toBe("paragraph");
  });
});

describe("Escape in a note", () => {
  it.each([
    ["goes to the text after it", [p(["a", schema.nodes.footnote.create(null, schema.text("n")), "b"])], "an|b"],
    ["adds a blank when the note ends its paragraph", [p(["a", schema.nodes.marginal.create(null, schema.text("n"))])], "an |"],
  ])("%s", (_name, content, expected) => {
    const view = viewOf(createEditorState(doc(...content)));
    view.dispatch(view.state.tr.setSelection(TextSelection.create(view.state.doc, 3)));
    expect(press(view, { key: "Escape" })).toBe(true);
    view.dispatch(view.state.tr.insertText("|"));
    expect(view.state.doc.textContent).toBe(expected);
    expect(view.state.selection.$head.parent.type.name).toBe("paragraph");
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
