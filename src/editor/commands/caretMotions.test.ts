// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import type { Node as PMNode } from "prosemirror-model";
import { EditorState, NodeSelection, TextSelection } from "prosemirror-state";
import { history } from "prosemirror-history";
import { EditorView } from "prosemirror-view";
import { schema } from "../document/schema";
import { doc as docOf, node, p } from "../document/testDocuments";
import { watchToasts } from "../notices/watchToasts";
import { isCommandSupported, runCommand } from "./executor";
import { readTextStyle } from "./textStyle";
import { sendFormulaKey, sendingFormulaKey, useFormulaSource, type FormulaTarget } from "../formulas/formulaTarget";
import type { MathCore } from "../mathcore/surface/MathCore";
import { commandClipboard, useClipboardReader } from "./clipboardCommands";

const formula = (tex: string) => schema.node("math_inline", { tex });

let views: EditorView[] = [];
const toasts = watchToasts();
afterEach(() => {
  for (const v of views) v.destroy();
  views = [];
  document.body.innerHTML = "";
});
const infoTexts = () => toasts.texts("info");

/// A view of `doc` with the caret at document position `at`.
function viewAt(doc: PMNode, at: number): EditorView {
  const state = EditorState.create({ schema, doc, plugins: [history()] });
  const view = new EditorView(document.body.appendChild(document.createElement("div")), {
    state: state.apply(state.tr.setSelection(TextSelection.create(doc, at))),
  });
  views.push(view);
  return view;
}

/// The selection as the text of its block with "|" at the caret, "[" and
/// "]" around a text selection, "{…}" around a selected node (its LaTeX for
/// a formula), in one text block.
function shown(view: EditorView): string {
  const sel = view.state.selection;
  const $h = sel.$from;
  const block = $h.parent;
  const start = $h.start();
  let out = "";
  block.forEach((child, offset) => {
    const at = start + offset;
    const piece = child.isText ? child.text! : `$${child.attrs.tex ?? child.type.name}$`;
    if (child.isText) {
      for (let i = 0; i < piece.length; i++) out += mark(at + i) + piece[i];
    } else out += (sel instanceof NodeSelection && sel.from === at ? "{" : mark(at)) + piece + (sel instanceof NodeSelection && sel.from === at ? "}" : "");
  });
  return out + mark(start + block.content.size);

  function mark(pos: number): string {
    if (sel instanceof NodeSelection) return "";
    if (sel.empty) return pos === sel.head ? "|" : "";
    return pos === sel.from ? "[" : pos === sel.to ? "]" : "";
  }
}

describe("the unit walk", () => {
  const pointed = "שָׁלוֹם";
  const harakat = "مَرْحَبًا";
  it.each([
    ["word-forward twice over a comma", p("foo, bar"), 1, ["word-forward", "word-forward"], "foo, |bar"],
    ["word-forward once stops before the comma", p("foo, bar"), 1, ["word-forward"], "foo|, bar"],
    ["word-forward to the block's end", p("foo, bar"), 6, ["word-forward"], "foo, bar|"],
    ["word-backward passes the blank and the comma", p("foo, bar"), 6, ["word-backward"], "foo|, bar"],
    ["word-forward passes a formula as one unit", p(["foo ", formula("x"), " bar"]), 5, ["word-forward"], "foo $x$ |bar"],
    ["word-backward passes a formula as one unit", p(["foo ", formula("x"), " bar"]), 7, ["word-backward"], "foo |$x$ bar"],
    ["char-forward passes a pointed Hebrew letter whole", p(pointed), 1, ["char-forward"], "שָׁ|לוֹם"],
    ["char-backward passes a letter with harakat whole", p(harakat), 1 + harakat.length, ["char-backward"], "مَرْحَبً|ا"],
    ["word-forward passes a pointed Hebrew word whole", p(`${pointed} x`), 1, ["word-forward"], `${pointed} |x`],
    ["word-forward passes an Arabic word with harakat whole", p(`${harakat} x`), 1, ["word-forward"], `${harakat} |x`],
    ["char-forward before a formula selects it", p(["a", formula("x"), "b"]), 2, ["char-forward"], "a{$x$}b"],
    ["char-forward from a selected formula lands after it", p(["a", formula("x"), "b"]), 2, ["char-forward", "char-forward"], "a$x$|b"],
    ["char-forward-select passes a formula", p(["a", formula("x"), "b"]), 2, ["char-forward-select"], "a[$x$]b"],
    ["char-forward never splits a surrogate pair", p("a𝒳b"), 2, ["char-forward"], "a𝒳|b"],
  ])("%s", (_name, block, at, commands, expected) => {
    const view = viewAt(docOf(block), at);
    for (const c of commands) expect(runCommand(c, view)).toBe(true);
    expect(shown(view)).toBe(expected);
  });

  it("goes on into the next block at a block's end, and still counts as done at the document's end", () => {
    const view = viewAt(docOf(p("ab"), p("cd")), 3);
    expect(runCommand("word-forward", view)).toBe(true);
    expect(view.state.selection.head).toBe(5);
    view.dispatch(view.state.tr.setSelection(TextSelection.create(view.state.doc, 7)));
    expect(runCommand("char-forward", view)).toBe(true);
    expect(view.state.selection.head).toBe(7);
  });
});

describe("selecting, transposing, deleting", () => {
  it.each([
    ["a word around the caret", "one two", 5, "one [two]"],
    ["a Hebrew word with geresh", "ג׳ירפה זה", 3, "[ג׳ירפה] זה"],
    ["a Hebrew word with gershayim between letters", "צה״ל כאן", 2, "[צה״ל] כאן"],
    ["a pointed word, marks counted with letters", "שָׁלוֹם x", 3, "[שָׁלוֹם] x"],
    ["a word with an apostrophe and an underscore", "it's a_b", 2, "[it's] a_b"],
  ])("word-select takes %s", (_name, text, at, expected) => {
    const view = viewAt(docOf(p(text)), at);
    expect(runCommand("word-select", view)).toBe(true);
    expect(shown(view)).toBe(expected);
  });

  it("word-select leaves gershayim that do not stand between Hebrew letters", () => {
    const view = viewAt(docOf(p("אב״ x")), 2);
    runCommand("word-select", view);
    expect(shown(view)).toBe("[אב]״ x");
  });

  it.each([
    ["at the block's end the last two", p("ab"), 3, true, "ba|"],
    ["the two around the caret", p("ab"), 2, true, "ba|"],
    ["whole pointed letters", p("שָׁל"), 4, true, "לשָׁ|"],
    ["nothing at the block's start", p("ab"), 1, false, "|ab"],
    ["nothing beside a formula", p(["a", formula("x")]), 2, false, "a|$x$"],
  ])("chars-transpose: %s", (_name, block, at, did, expected) => {
    const view = viewAt(docOf(block), at);
    expect(runCommand("chars-transpose", view)).toBe(did);
    expect(shown(view)).toBe(expected);
  });

  it.each([
    ["word-delete-backward", "one two", 8, "one |"],
    ["word-delete-forward", "one two", 1, "|two"],
    ["char-delete-backward", "שָׁל", 4, "|ל"],
  ])("%s deletes one unit", (command, text, at, expected) => {
    const view = viewAt(docOf(p(text)), at);
    expect(runCommand(command, view)).toBe(true);
    expect(shown(view)).toBe(expected);
  });

  it("escape collapses a selection to its head", () => {
    const view = viewAt(docOf(p("abc")), 1);
    view.dispatch(view.state.tr.setSelection(TextSelection.create(view.state.doc, 3, 2)));
    expect(runCommand("escape", view)).toBe(true);
    expect(view.state.selection.empty && view.state.selection.head).toBe(2);
    expect(runCommand("escape", view)).toBe(false);
  });
});

describe("by paragraph, inset and document", () => {
  // one | two | (note: inside) | three
  const document = () => docOf(p("one"), p("two"), node("note", null, p("inside"), p("more")), p("three"));

  it("paragraph-down goes to the next block's start and at the last to the document's end; up goes back", () => {
    const view = viewAt(document(), 2);
    const heads: number[] = [];
    for (let i = 0; i < 5; i++) {
      runCommand("paragraph-down", view);
      heads.push(view.state.selection.head);
    }
    const d = view.state.doc;
    const end = d.content.size - 1;
    expect(heads).toEqual([6, 12, 20, 27, end]);
    runCommand("paragraph-up", view);
    expect(view.state.selection.head).toBe(27);
    runCommand("paragraph-up-select", view);
    expect(view.state.doc.textBetween(view.state.selection.from, view.state.selection.to)).toBe("more");
  });

  it("paragraph-select selects the block's whole content", () => {
    const view = viewAt(document(), 7);
    expect(runCommand("paragraph-select", view)).toBe(true);
    expect(shown(view)).toBe("[two]");
  });

  it.each([
    ["inset-begin", 22, "inside", 0],
    ["inset-end", 13, "more", 4],
  ])("%s in a note goes to the note's edge", (command, at, block, offset) => {
    const view = viewAt(document(), at);
    expect(runCommand(command, view)).toBe(true);
    const $h = view.state.selection.$head;
    expect([$h.parent.textContent, $h.parentOffset]).toEqual([block, offset]);
  });

  it("inset-end outside any inset goes to the document's end, buffer-begin-select selects back to its start", () => {
    const view = viewAt(document(), 6);
    runCommand("inset-end", view);
    expect(view.state.selection.head).toBe(view.state.doc.content.size - 1);
    runCommand("buffer-begin-select", view);
    expect([view.state.selection.from, view.state.selection.to]).toEqual([1, view.state.doc.content.size - 1]);
  });

  it("line-begin and line-end go to the block's edges where the browser measures no lines", () => {
    const view = viewAt(docOf(p("one two")), 4);
    runCommand("line-end", view);
    expect(shown(view)).toBe("one two|");
    runCommand("line-begin-select", view);
    expect(shown(view)).toBe("[one two]");
  });
});

describe("notes, captions and lists", () => {
  it("note-next goes into the next note, wraps to the first, and says when there is none", () => {
    const view = viewAt(docOf(p("a"), node("note", null, p("first")), p("b"), node("note", null, p("second"))), 1);
    const lands: string[] = [];
    for (let i = 0; i < 3; i++) {
      runCommand("note-next", view);
      lands.push(view.state.selection.$head.parent.textContent);
      view.dispatch(view.state.tr.setSelection(TextSelection.create(view.state.doc, view.state.selection.$head.end())));
    }
    expect(lands).toEqual(["first", "second", "first"]);
    const none = viewAt(docOf(p("a")), 1);
    expect(runCommand("note-next", none)).toBe(true);
    expect(infoTexts()).toContain("There is no note in this document.");
  });

  it("caption-insert gives the table float at the caret its caption, and elsewhere says where to put the caret", () => {
    const table = schema.nodes.table.create(null, [schema.nodes.table_row.create(null, [schema.nodes.table_cell.create(null, [p("x")])])]);
    const float = schema.nodes.table_float.createAndFill({ captioned: false }, [schema.nodes.caption.create(), table])!;
    const view = viewAt(docOf(p("a"), float), 1);
    let inCell = -1;
    view.state.doc.descendants((n, pos) => {
      if (n.isText && n.text === "x") inCell = pos;
    });
    expect(runCommand("caption-insert", view)).toBe(true);
    expect(infoTexts()).toContain("Put the caret on a figure or a table to give it a caption.");
    view.dispatch(view.state.tr.setSelection(TextSelection.create(view.state.doc, inCell)));
    expect(runCommand("caption-insert", view)).toBe(true);
    expect(view.state.doc.child(1).attrs.captioned).toBe(true);
  });

  it("layout Enumerate-Resume numbers on from the last list before the caret", () => {
    const item = (text: string) => schema.nodes.list_item.create(null, [p(text)]);
    const list = schema.nodes.ordered_list.create({ order: 1 }, [item("one"), item("two"), item("three")]);
    const view = viewAt(docOf(list, p("between"), p("next")), 1);
    const next = view.state.doc.content.size - 5;
    view.dispatch(view.state.tr.setSelection(TextSelection.create(view.state.doc, next)));
    expect(runCommand("layout Enumerate-Resume", view)).toBe(true);
    const last = view.state.doc.lastChild!;
    expect([last.type.name, last.attrs.order, last.textContent]).toEqual(["ordered_list", 4, "next"]);
  });
});

describe("what the table supports", () => {
  it.each([
    ["bookmark-goto 3", true],
    ["bookmark-goto 10", false],
    ["bookmark-save 0", true],
    ["scroll line down", true],
    ["scroll page down", false],
    ["textstyle-update foo", false],
    ["textstyle-update color 16", true],
    ["layout Enumerate-Resume", true],
    ["escape", true],
    ["line-end-select", true],
    ["word-select", true],
    ["chars-transpose", true],
    ["note-next", true],
    ["caption-insert", true],
    ["inset-settings", true],
    ["copy", true],
    ["cut", true],
  ])("%j: %s", (text, supported) => {
    expect(isCommandSupported(text)).toBe(supported);
  });

  it.each([
    ["color 16", { color: "red" }],
    ["series 1 shape 2", { bold: true, italic: true }],
    ["size 4 family 1", { family: "sans" }],
  ])("textstyle-update %s reads as %j", (text, style) => {
    expect(readTextStyle(text.split(" "))).toEqual(style);
  });

  it("textstyle-update sets the marks it reads over the selection", () => {
    const view = viewAt(docOf(p("word")), 1);
    view.dispatch(view.state.tr.setSelection(TextSelection.create(view.state.doc, 1, 5)));
    expect(runCommand("textstyle-update series 1 shape 2 color 16", view)).toBe(true);
    const marks = view.state.doc.firstChild!.firstChild!.marks.map((m) => (m.type.name === "textcolor" ? `textcolor ${m.attrs.color}` : m.type.name));
    expect(marks.sort()).toEqual(["em", "strong", "textcolor red"]);
  });
});

describe("in a formula", () => {
  let keys: string[];
  let runs: unknown[];
  let active: boolean;
  let place: number;
  let leaves: number;
  let restore: () => void;
  beforeEach(() => {
    keys = [];
    runs = [];
    active = true;
    place = 0;
    leaves = 0;
    const target: FormulaTarget = {
      run: (command) => (runs.push(command), true),
      addRow: () => {},
      type: (text) => runs.push(["type", text]),
      key: (text) => {
        keys.push(text);
        // The caret stands at the formula's start: Home leaves it there, the
        // left arrow leaves the formula.
        if (text === "ArrowLeft") active = false;
        if (text === "End") place++;
      },
      // This formula cannot be left.
      leave: () => {
        leaves++;
        return false;
      },
      isActive: () => active,
      place: () => place,
      selectedLatex: () => "x^2",
    };
    restore = useFormulaSource(() => (active ? target : null));
  });
  afterEach(() => restore());

  it.each([
    ["char-right", ["ArrowRight"]],
    ["char-backward-select", ["Shift+ArrowLeft"]],
    ["word-forward", ["Control+ArrowRight"]],
    ["word-left-select", ["Shift+Control+ArrowLeft"]],
    ["down-select", ["Shift+ArrowDown"]],
    ["line-end", ["End"]],
    ["line-begin-select", ["Shift+Home"]],
    ["line-delete-forward", ["Shift+End", "Delete"]],
    ["word-delete-backward", ["Shift+Control+ArrowLeft", "Backspace"]],
    ["undo", ["Control+z"]],
    ["redo", ["Control+y"]],
    ["escape", ["Escape"]],
    ["inset-begin", ["Home"]],
    ["tab-delete", ["Shift+Tab"]],
  ])("%s presses %j in the formula", (text, expected) => {
    expect(runCommand(text, null)).toBe(true);
    expect(keys).toEqual(expected);
  });

  it("line-begin at the formula's start goes on with the arrow, which leaves the formula", () => {
    expect(runCommand("line-begin", null)).toBe(true);
    expect(keys).toEqual(["Home", "ArrowLeft"]);
  });

  it("buffer, paragraph and note functions leave the formula first, and do nothing when it cannot be left", () => {
    const view = viewAt(docOf(p("one"), p("two")), 2);
    expect(runCommand("paragraph-down", view)).toBe(false);
    expect(leaves).toBe(1);
    expect(view.state.selection.head).toBe(2);
  });

  it("copy keeps the formula's selected LaTeX, and cut deletes it; paste in the text makes a new inline formula", () => {
    expect(runCommand("cut", null)).toBe(true);
    expect(keys).toEqual(["Delete"]);
    expect(commandClipboard()).toEqual({ slice: null, tex: "x^2" });
    active = false;
    const view = viewAt(docOf(p("ab")), 2);
    expect(runCommand("paste", view)).toBe(true);
    const inline = view.state.doc.firstChild!.child(1);
    expect([inline.type.name, inline.attrs.tex]).toEqual(["math_inline", "x^2"]);
  });
});

describe("the command clipboard", () => {
  it("is forgotten on a copy the table did not make, and the paste then reads the clipboard", async () => {
    const restore = useClipboardReader(() => Promise.resolve("outside"));
    try {
      const view = viewAt(docOf(p("abc")), 1);
      view.dispatch(view.state.tr.setSelection(TextSelection.create(view.state.doc, 1, 2)));
      expect(runCommand("copy", view)).toBe(true);
      expect(commandClipboard()).not.toBeNull();
      window.dispatchEvent(new Event("copy"));
      expect(commandClipboard()).toBeNull();
      view.dispatch(view.state.tr.setSelection(TextSelection.create(view.state.doc, 4)));
      expect(runCommand("paste", view)).toBe(true);
      await new Promise((r) => setTimeout(r, 0));
      expect(view.state.doc.textContent).toBe("abcoutside");
    } finally {
      restore();
    }
  });

  it("is forgotten when the window loses the focus", () => {
    const view = viewAt(docOf(p("abc")), 1);
    view.dispatch(view.state.tr.setSelection(TextSelection.create(view.state.doc, 1, 3)));
    runCommand("copy", view);
    expect(commandClipboard()?.tex).toBe("ab");
    window.dispatchEvent(new Event("blur"));
    expect(commandClipboard()).toBeNull();
  });

  it("pastes a copied slice in place of the selection", () => {
    const view = viewAt(docOf(p(["a", formula("y"), "b"])), 1);
    view.dispatch(view.state.tr.setSelection(TextSelection.create(view.state.doc, 1, 3)));
    runCommand("copy", view);
    expect(commandClipboard()?.tex).toBe("ay");
    view.dispatch(view.state.tr.setSelection(TextSelection.create(view.state.doc, 4)));
    expect(runCommand("paste", view)).toBe(true);
    expect(view.state.doc.firstChild!.childCount).toBe(4);
    expect(view.state.doc.textContent).toBe("aba");
  });
});

describe("keys sent to a formula's field", () => {
  it("arrive with their modifiers, go no further than the field, and are marked as sent while they run", () => {
    const field = document.body.appendChild(document.createElement("textarea"));
    const seen: string[] = [];
    let marked = false;
    field.addEventListener("keydown", (e) => {
      seen.push(`${e.shiftKey ? "S" : ""}${e.ctrlKey ? "C" : ""}${e.key}`);
      marked = sendingFormulaKey();
    });
    const reachedWindow: string[] = [];
    const onWindow = (e: KeyboardEvent) => reachedWindow.push(e.key);
    window.addEventListener("keydown", onWindow);
    try {
      expect(sendFormulaKey({ inputField: field } as unknown as MathCore, "Shift+Control+ArrowLeft")).toBe(true);
      expect(seen).toEqual(["SCArrowLeft"]);
      expect(marked).toBe(true);
      expect(sendingFormulaKey()).toBe(false);
      expect(reachedWindow).toEqual([]);
    } finally {
      window.removeEventListener("keydown", onWindow);
    }
  });
});
