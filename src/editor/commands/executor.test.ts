// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import type { Node as PMNode } from "prosemirror-model";
import { EditorState, NodeSelection, TextSelection } from "prosemirror-state";
import { history } from "prosemirror-history";
import { EditorView } from "prosemirror-view";
import { schema } from "../document/schema";
import { watchToasts } from "../notices/watchToasts";
import { BIND_STEP_EVENT, serveBindSteps, type BindStepDetail } from "./bindStep";
import { useClipboardReader } from "./editingFunctions";
import { isCommandSupported, runCommand } from "./executor";
import { useFormulaSource, type FormulaTarget } from "../formulas/formulaTarget";
import { matrixLatex } from "../mathcore/matrixLatex";
import { bookmarkNumbers, bookmarksOf, bookmarksPlugin } from "../navigation";
import { doc as docOf, heading as h, p } from "../document/testDocuments";

const cell = (text: string) => schema.node("table_cell", null, [p(text)]);
const row = (...texts: string[]) => schema.node("table_row", null, texts.map(cell));
const table = (...rows: PMNode[]) => schema.node("table", null, rows);
const formula = (tex: string) => schema.node("math_inline", { tex });

let views: EditorView[] = [];

/// A view of `doc` with the caret at the first place where `find` is in the
/// text (just before it), or at the start.
function viewOf(doc: PMNode, find?: string, offset = 0): EditorView {
  let at = 1;
  let found = find === undefined;
  doc.descendants((node, pos) => {
    if (found || !node.isText) return !found;
    const i = node.text!.indexOf(find!);
    if (i >= 0) {
      at = pos + i + offset;
      found = true;
    }
    return false;
  });
  const state = EditorState.create({ schema, doc, plugins: [history()] });
  const view = new EditorView(document.body.appendChild(document.createElement("div")), {
    state: state.apply(state.tr.setSelection(TextSelection.create(doc, at))),
  });
  views.push(view);
  return view;
}

/// The texts of the top-level blocks, table rows as their cells joined by "|".
function blocks(view: EditorView): string[] {
  const out: string[] = [];
  view.state.doc.forEach((node) => {
    if (node.type === schema.nodes.table) node.forEach((r) => out.push(r.textBetween(0, r.content.size, "|")));
    else out.push(node.textContent);
  });
  return out;
}

const toasts = watchToasts();
afterEach(() => {
  for (const v of views) v.destroy();
  views = [];
  document.body.innerHTML = "";
});
const infoTexts = () => toasts.texts("info");

describe("command-alternatives", () => {
  const text = "command-alternatives outline-up; paragraph-move-up; tabular-feature move-row-up";
  const doc = docOf(h(2, "First"), p("one"), h(2, "Second"), p("two"), p("three"), table(row("a", "b"), row("x", "y")));

  it.each([
    ["a heading, the section moves", "Second", ["Second", "two", "three", "a|b", "x|y", "First", "one"]],
    ["a paragraph, the paragraph moves", "three", ["First", "one", "Second", "three", "two", "a|b", "x|y"]],
    ["a table row, the row moves", "x", ["First", "one", "Second", "two", "three", "x|y", "a|b"]],
  ])("with the caret in %s", (_where, find, expected) => {
    const view = viewOf(doc, find);
    expect(runCommand(text, view)).toBe(true);
    expect(blocks(view)).toEqual(expected);
  });

  it("is false when none of its items applies, and supported when one is", () => {
    const view = viewOf(docOf(h(2, "Only")));
    expect(runCommand("command-alternatives paragraph-move-up; tabular-feature move-row-up", view)).toBe(false);
    expect(isCommandSupported("command-alternatives dialog-show templates; font-bold")).toBe(true);
    expect(isCommandSupported("command-alternatives dialog-show templates; vc-command")).toBe(false);
  });
});

describe("command-sequence", () => {
  it("runs the items after a clipboard read only once the clipboard answered", async () => {
    let answer: (text: string) => void = () => {};
    const read = new Promise<string>((resolve) => {
      answer = resolve;
    });
    const restore = useClipboardReader(() => read);
    try {
      const view = viewOf(docOf(p("")));
      expect(runCommand("command-sequence paste; self-insert !", view)).toBe(true);
      expect(view.state.doc.textContent).toBe("");
      answer("pasted");
      await read;
      await new Promise((r) => setTimeout(r, 0));
      expect(view.state.doc.textContent).toBe("pasted!");
    } finally {
      restore();
    }
  });

  it("still runs the later items when the clipboard cannot be read", async () => {
    const refused = Promise.reject(new Error("refused"));
    refused.catch(() => {});
    const restore = useClipboardReader(() => refused);
    try {
      const view = viewOf(docOf(p("")));
      expect(runCommand("command-sequence clipboard-paste-simple; self-insert after", view)).toBe(true);
      await new Promise((r) => setTimeout(r, 0));
      expect(view.state.doc.textContent).toBe("after");
    } finally {
      restore();
    }
  });

  it.each([
    ["command-sequence", false],
    ["command-sequence ;  ; ", false],
    ["command-sequence font-bold; vc-command", false],
    ["command-sequence font-bold; font-emph", true],
    ["textstyle-update color 3", true],
    ["textstyle-update colour x", false],
  ])("%j is supported: %s", (text, supported) => {
    expect(isCommandSupported(text)).toBe(supported);
  });
});

describe("the executor's edge cases", () => {
  it("inserts the characters unicode-insert names, and refuses what names none", () => {
    const view = viewOf(docOf(p("")));
    expect(runCommand("unicode-insert 0x3b1 u+3b2", view)).toBe(true);
    expect(view.state.doc.textContent).toBe("αβ");
    for (const bad of ["unicode-insert zz", "unicode-insert 110000", "unicode-insert d800"]) {
      expect(isCommandSupported(bad)).toBe(false);
      expect(runCommand(bad, view)).toBe(false);
    }
    expect(view.state.doc.textContent).toBe("αβ");
  });

  it("repeats at most 500 times", () => {
    const view = viewOf(docOf(p("a".repeat(600))));
    expect(runCommand("repeat 1000 char-right", view)).toBe(true);
    expect(view.state.selection.head).toBe(1 + 500);
  });

  it.each([
    ["repeat 3 char-right", true],
    ["repeat 0 char-right", false],
    ["repeat many char-right", false],
    ["repeat 2 vc-command", false],
  ])("%j is supported: %s", (text, supported) => {
    expect(isCommandSupported(text)).toBe(supported);
  });

  it("moves by character against the logical order in a right-to-left paragraph", () => {
    const view = viewOf(docOf(schema.node("paragraph", { dir: "rtl" }, [schema.text("שלום")])), "ום");
    const before = view.state.selection.head;
    expect(runCommand("char-right", view)).toBe(true);
    expect(view.state.selection.head).toBe(before - 1);
    expect(runCommand("char-forward", view)).toBe(true);
    expect(view.state.selection.head).toBe(before);
  });

  it("inserts quotation marks, but not plain ones", () => {
    const view = viewOf(docOf(p("")));
    expect(isCommandSupported("quote-insert outer auto plain")).toBe(false);
    expect(runCommand("quote-insert outer auto plain", view)).toBe(false);
    expect(runCommand("quote-insert inner", view)).toBe(true);
    expect(runCommand("self-insert word", view)).toBe(true);
    expect(runCommand("quote-insert inner", view)).toBe(true);
    expect(runCommand("quote-insert", view)).toBe(true);
    expect(view.state.doc.textContent).toBe("‘word’”");
  });

  it("opens only the find bar among the dialogs it knows itself", () => {
    const view = viewOf(docOf(p("")));
    const seen: unknown[] = [];
    const listen = (e: Event) => seen.push((e as CustomEvent).detail);
    window.addEventListener("tessarel-find", listen);
    try {
      expect(isCommandSupported("dialog-show templates")).toBe(false);
      expect(runCommand("dialog-show templates", view)).toBe(false);
      expect(isCommandSupported("dialog-show findreplaceadv")).toBe(true);
      expect(runCommand("dialog-show findreplaceadv", view)).toBe(true);
      expect(seen).toHaveLength(1);
    } finally {
      window.removeEventListener("tessarel-find", listen);
    }
  });

  it("tells that an accent works only inside a formula, and counts that as handled", () => {
    const view = viewOf(docOf(p("e")));
    expect(runCommand("accent-acute", view)).toBe(true);
    expect(infoTexts()).toEqual(["Type the accented letter itself — the accent works inside a formula."]);
    expect(view.state.doc.textContent).toBe("e");
  });

  it("asks for a formula before calculating", () => {
    expect(runCommand("tessarel-calculate", null)).toBe(true);
    expect(infoTexts()).toEqual(["Open a formula first — the command works on the phrase before the last =."]);
  });

  it("puts the caret after a selected whole formula before a text command", () => {
    const doc = docOf(p("x"), schema.node("paragraph", null, [schema.text("a "), formula("y^2")]));
    const view = viewOf(doc);
    const at = doc.content.size - 2;
    view.dispatch(view.state.tr.setSelection(NodeSelection.create(view.state.doc, at)));
    expect(runCommand("self-insert z", view)).toBe(true);
    // self-insert is no whole-formula command: it replaced the formula.
    expect(view.state.doc.lastChild!.textContent).toBe("a z");
    view.dispatch(view.state.tr.insert(view.state.doc.content.size - 1, formula("q")));
    view.dispatch(view.state.tr.setSelection(NodeSelection.create(view.state.doc, view.state.doc.content.size - 2)));
    expect(runCommand("specialchar-insert dots", view)).toBe(true);
    const last = view.state.doc.lastChild!;
    expect(last.lastChild!.text).toBe("…");
    expect(last.child(last.childCount - 2).type).toBe(schema.nodes.math_inline);
  });

  it.each([
    ["math-matrix 2 3", matrixLatex({ columns: 2, rows: 3, environment: "matrix" })],
    ["math-matrix 0 x", matrixLatex({ columns: 1, rows: 1, environment: "matrix" })],
    ["math-matrix 100 1", matrixLatex({ columns: 30, rows: 1, environment: "matrix" })],
    ["math-insert \\frac", "\\frac{}{}"],
    ["math-delim langle rangle", "\\left\\langle \\right\\rangle"],
    ["math-delim", "\\left( \\right)"],
    ["math-matrix 2 1 bmatrix", matrixLatex({ columns: 2, rows: 1, environment: "bmatrix" })],
    ["math-matrix 2 1 array}{", matrixLatex({ columns: 2, rows: 1, environment: "matrix" })],
    ["math-delim ( ] Big", "\\Bigl( \\Bigr]"],
    ["math-delim ( ) huge", "\\left( \\right)"],
    ["unicode-insert 3b1", null],
  ])("%s in the text makes a new formula holding %s", (text, tex) => {
    const view = viewOf(docOf(p("")));
    expect(runCommand(text, view)).toBe(true);
    const made = view.state.doc.firstChild!.firstChild!;
    if (tex === null) expect(made.isText).toBe(true);
    else expect(made.attrs.tex).toBe(tex);
  });

  it("takes the columns first and the rows second", () => {
    const view = viewOf(docOf(p("")));
    expect(runCommand("math-matrix 3 1", view)).toBe(true);
    expect(view.state.doc.firstChild!.firstChild!.attrs.tex).toBe(
      "\\begin{matrix}\\placeholder{} & \\placeholder{} & \\placeholder{}\\end{matrix}",
    );
  });

  it.each([
    ["paragraph-params \\align center", "center"],
    ["paragraph-params \\align block", "justify"],
    ["paragraph-params \\align sideways", "default"],
    ["paragraph-params \\noindent", "default"],
  ])("%s sets the alignment %s", (text, align) => {
    const view = viewOf(docOf(p("text")));
    expect(runCommand(text, view)).toBe(align !== "default");
    expect(view.state.doc.firstChild!.attrs.align).toBe(align);
  });

  // Each pair sets or removes its own mark over the selected word; a key it
  // does not know is skipped with its value, a word that is not a key alone.
  it.each([
    ["textstyle-update color 16 series 1", [], ["strong", "textcolor:red"]],
    ["textstyle-update size 3 Color color 3 family 1", [], ["family:sans", "textcolor:blue"]],
    ["textstyle-update shape 2 underbar 1", [], ["em", "underline"]],
    ["textstyle-update color 0 series 0 family 0", ["strong", "textcolor:red", "family:sans"], []],
    ["textstyle-update color 20", ["strong"], null],
    ["textstyle-update color #1A2B3C", [], ["textcolor:#1a2b3c"]],
    ["textstyle-update color #12345 series 1", [], ["strong"]],
  ])("%s on a selected word", (text, before, after) => {
    const made = (m: string) => {
      const [name, value] = m.split(":");
      return name === "textcolor" ? schema.marks.textcolor.create({ color: value }) : name === "family" ? schema.marks.family.create({ family: value }) : schema.marks[name].create();
    };
    const words = schema.text("convergent", before.map(made));
    const view = viewOf(docOf(schema.node("paragraph", null, [schema.text("a "), words, schema.text(" series")])), "convergent");
    const at = view.state.selection.from;
    view.dispatch(view.state.tr.setSelection(TextSelection.create(view.state.doc, at, at + "convergent".length)));
    expect(runCommand(text, view)).toBe(after !== null);
    const marks = (view.state.doc.nodeAt(at)?.marks ?? []).map((m) => (m.type.name === "textcolor" ? `textcolor:${m.attrs.color}` : m.type.name === "family" ? `family:${m.attrs.family}` : m.type.name));
    expect(marks.sort()).toEqual((after ?? before).slice().sort());
    expect(view.state.doc.textContent).toBe("a convergent series");
  });

  it.each([
    ["outline-in", [3, 4, 2]],
    ["outline-out", [1, 2, 2]],
  ])("%s shifts the section's headings", (text, levels) => {
    const view = viewOf(docOf(h(2, "A"), h(3, "A.1"), h(2, "B")), "A");
    expect(runCommand(text, view)).toBe(true);
    const got: number[] = [];
    view.state.doc.forEach((n) => got.push(n.attrs.level as number));
    expect(got).toEqual(levels);
  });

  it("numbers a selected displayed formula and goes to the next reference", () => {
    const ref = (target: string) => schema.node("ref", { target });
    const doc = docOf(schema.node("math_display", { tex: "x" }), schema.node("paragraph", null, [schema.text("see "), ref("a"), schema.text(" and "), ref("b")]));
    const view = viewOf(doc);
    view.dispatch(view.state.tr.setSelection(NodeSelection.create(view.state.doc, 0)));
    expect(runCommand("math-number-toggle", view)).toBe(true);
    expect(view.state.doc.firstChild!.attrs.numbered).toBe(true);
    const targets: string[] = [];
    while (runCommand("reference-next", view)) targets.push((view.state.selection as NodeSelection).node.attrs.target as string);
    expect(targets).toEqual(["a", "b"]);
    expect(runCommand("math-number-toggle", view)).toBe(false);
  });

  it.each([
    ["layout Itemize", (d: PMNode) => d.firstChild!.type.name, "bullet_list"],
    ["layout Section", (d: PMNode) => d.firstChild!.type.name, "heading"],
    ["tabular-insert 3 2", (d: PMNode) => d.child(1).type.name + " " + d.child(1).childCount + "×" + d.child(1).firstChild!.childCount, "table 2×3"],
    ["newpage-insert", (d: PMNode) => d.child(1).type.name, "pagebreak"],
    ["footnote-insert", (d: PMNode) => d.firstChild!.lastChild!.type.name, "footnote"],
    ["math-display", (d: PMNode) => d.child(1).type.name, "math_display"],
  ])("%s changes the document", (text, read, expected) => {
    const view = viewOf(docOf(p("text")), "text", 4);
    expect(runCommand(text, view)).toBe(true);
    expect(read(view.state.doc)).toBe(expected);
  });

  // Ctrl+L (ert-insert) over selected words once replaced them with the
  // raw LaTeX block: inserting never deletes the selection.
  it.each([
    ["ert-insert", ["one two three", ""], "ert"],
    // A note goes before the block, on the selected words.
    ["note-insert", ["", "one two three"], "note"],
    ["newline-insert", ["one two\n three"], "paragraph"],
    ["footnote-insert", ["one two three"], "footnote"],
  ])("%s with words selected keeps them", (text, expected, caretIn) => {
    const view = viewOf(docOf(p("one two three")), "two");
    const from = view.state.selection.from;
    view.dispatch(view.state.tr.setSelection(TextSelection.create(view.state.doc, from, from + 3)));
    expect(runCommand(text, view)).toBe(true);
    const texts: string[] = [];
    view.state.doc.forEach((n) => texts.push(n.textBetween(0, n.content.size, "\n", (leaf) => (leaf.type.name === "hard_break" ? "\n" : ""))));
    expect(texts).toEqual(expected);
    const $head = view.state.selection.$head;
    expect(Array.from({ length: $head.depth }, (_, d) => $head.node(d + 1).type.name)).toContain(caretIn);
  });

  it("footnote-insert wraps words selected in one block into the footnote, the caret inside", () => {
    const view = viewOf(docOf(p("one two three")), "two");
    const from = view.state.selection.from;
    view.dispatch(view.state.tr.setSelection(TextSelection.create(view.state.doc, from, from + 3)));
    expect(runCommand("footnote-insert", view)).toBe(true);
    const para = view.state.doc.firstChild!;
    expect(para.child(1).type.name).toBe("footnote");
    expect(para.child(1).textContent).toBe("two");
    expect(view.state.selection.$head.parent.type.name).toBe("footnote");
  });

  it.each([
    ["layout Standard", true],
    ["layout Section_Title", false],
    ["layout Nonsense", false],
    ["math-mutate equation", true],
    ["math-mutate cases", false],
    ["specialchar-insert dots", true],
    ["specialchar-insert smile", false],
    ["space-insert thin", true],
    ["space-insert quad", true],
    ["space-insert thick", false],
    ["paragraph-params \\align left", true],
    ["paragraph-params \\leftindent 2", false],
    ["font-frak", true],
    ["math-limits", true],
    ["tessarel-calculate", true],
    ["char-left-select", true],
    ["float-insert figure", true],
    ["float-insert chart", false],
    ["toolbar-toggle math", true],
    ["toolbar-toggle standard", false],
  ])("%s is supported: %s", (text, supported) => {
    expect(isCommandSupported(text)).toBe(supported);
  });

  it("turns a selected inline formula into a displayed one in an environment", () => {
    const view = viewOf(docOf(schema.node("paragraph", null, [schema.text("a "), formula("x=1")])));
    view.dispatch(view.state.tr.setSelection(NodeSelection.create(view.state.doc, 3)));
    expect(runCommand("math-mutate align", view)).toBe(true);
    let tex = "";
    view.state.doc.descendants((n) => {
      if (n.type === schema.nodes.math_display) tex = n.attrs.tex as string;
    });
    expect(tex).toBe("\\begin{aligned}x & =1\\\\\\placeholder{} & \\placeholder{}\\end{aligned}");
  });

  it("turns a displayed formula of rows into an inline one of one line, and makes a new displayed one from the text", () => {
    const view = viewOf(docOf(p("a"), schema.node("math_display", { tex: "\\begin{aligned}x & =1\\\\y & =2\\end{aligned}" })));
    view.dispatch(view.state.tr.setSelection(NodeSelection.create(view.state.doc, 3)));
    expect(runCommand("math-mutate none", view)).toBe(true);
    const json = view.state.doc.toJSON();
    expect(json.content).toHaveLength(1);
    expect(json.content[0].content[1]).toMatchObject({ type: "math_inline", attrs: { tex: "x =1 y =2" } });

    const empty = viewOf(docOf(p("")));
    expect(runCommand("math-mutate eqnarray", empty)).toBe(true);
    expect(empty.state.doc.firstChild!.type.name).toBe("math_display");
    expect(empty.state.doc.firstChild!.attrs.tex).toMatch(/^\\begin\{array\}\{rcl\}/);
    // A single line is no style to make a new formula in.
    expect(runCommand("math-mutate none", viewOf(docOf(p(""))))).toBe(false);
  });

  it("toggles marks, sets families and clears them", () => {
    const view = viewOf(docOf(p("word")));
    view.dispatch(view.state.tr.setSelection(TextSelection.create(view.state.doc, 1, 5)));
    expect(runCommand("font-bold", view)).toBe(true);
    expect(runCommand("font-typewriter", view)).toBe(true);
    const marksOf = () => view.state.doc.firstChild!.firstChild!.marks.map((m) => m.type.name).sort();
    expect(marksOf()).toEqual(["family", "strong"]);
    expect(runCommand("font-default", view)).toBe(true);
    expect(marksOf()).toEqual([]);
    const size = () => view.state.doc.firstChild!.firstChild!.marks.find((m) => m.type.name === "fontsize")?.attrs.size ?? "normal";
    expect(runCommand("font-size large", view)).toBe(true);
    expect(size()).toBe("large");
    view.dispatch(view.state.tr.setSelection(TextSelection.create(view.state.doc, 3)));
    expect(runCommand("font-size decrease", view)).toBe(true);
    view.dispatch(view.state.tr.setSelection(TextSelection.create(view.state.doc, 1, 5)));
    expect(runCommand("font-size default", view)).toBe(true);
    expect(size()).toBe("normal");
    expect(runCommand("font-size enormous", view)).toBe(false);
  });
});

describe("inside a formula", () => {
  let calls: unknown[];
  let restore: () => void;
  beforeEach(() => {
    calls = [];
    const target: FormulaTarget = {
      run: (command) => {
        calls.push(command);
        return true;
      },
      addRow: () => calls.push("addRow"),
      type: (text) => calls.push(["type", text]),
      key: (text) => calls.push(["key", text]),
      leave: () => true,
      isActive: () => true,
      place: () => 0,
      selectedLatex: () => "",
    };
    restore = useFormulaSource(() => target);
  });
  afterEach(() => restore());

  it.each([
    ["accent-acute", [["insertSymbol", "\\acute{}"]]],
    ["math-insert \\alpha", [["insertSymbol", "\\alpha"]]],
    ["math-superscript", ["moveToSuperscript"]],
    ["math-delim [", [["insertAround", "\\left[#?\\right["]]],
    ["math-delim lfloor rfloor bigg", [["insertAround", "\\biggl\\lfloor#?\\biggr\\rfloor"]]],
    ["math-matrix 3 2 vmatrix", [["insert", matrixLatex({ columns: 3, rows: 2, environment: "vmatrix" })]]],
    ["math-space", [["insert", "\\,"]]],
    ["math-space enskip", [["insert", "\\enskip"]]],
    ["math-space hfill", [["insert", "\\hfill"]]],
    ["math-space nowhere", [["insert", "\\,"]]],
    ["math-font-style mathbb", [["style", "mathbb"]]],
    ["self-insert \\#1", [["insert", "#1"]]],
    ["tabular-feature swap-row", ["moveRowDown"]],
    ["tabular-feature toggle-line-top", []],
    ["font-bold", [["insertAround", "\\mathbf{#?}"]]],
    ["specialchar-insert normal", [["insert", "\\ "]]],
    ["specialchar-insert dots", [["insert", "\\ldots"]]],
    ["specialchar-insert nobreakdash", [["insert", "\u2011"]]],
    ["newline-insert", ["addRow"]],
    ["char-right", [["key", "ArrowRight"]]],
    ["math-limits", ["limits"]],
    ["math-limits nolimits", [["limits", "nolimits"]]],
    ["command-sequence math-mode; math-insert \\frac", ["insertScope", ["insertSymbol", "\\frac"]]],
    ["textstyle-update series 1 color 16", [["colour", "red"]]],
    ["textstyle-update color 3", [["colour", "blue"]]],
    ["textstyle-update color 0", ["uncolor"]],
    ["textstyle-update color #1a2b3c", []],
    ["textstyle-update series 1", []],
  ])("%s runs the formula editor's own commands", (text, expected) => {
    runCommand(text, null);
    expect(calls).toEqual(expected);
  });

  // Alt+M N with the caret in a displayed formula once reached only the
  // formula editor, which has no numbers, and nothing happened.
  it("math-number-toggle numbers the displayed formula being edited, and takes the number away again", () => {
    const view = viewOf(docOf(p("before"), schema.node("math_display", { tex: "x=1" }), p("after")));
    const at = view.state.doc.firstChild!.nodeSize;
    view.dispatch(view.state.tr.setSelection(NodeSelection.create(view.state.doc, at)));
    expect(runCommand("math-number-toggle", view)).toBe(true);
    expect(view.state.doc.child(1).attrs.numbered).toBe(true);
    expect(runCommand("math-number-toggle", view)).toBe(true);
    expect(view.state.doc.child(1).attrs.numbered).toBe(false);
    expect(calls).toEqual([]);
  });
});

describe("the hand-over to the interface", () => {
  let stops: Array<() => void> = [];
  afterEach(() => {
    for (const stop of stops) stop();
    stops = [];
  });

  it("gives listeners the step in the order they were installed, and stops at the one serving it", () => {
    const seen: string[] = [];
    stops.push(serveBindSteps((name) => (seen.push(`first ${name}`), undefined)));
    stops.push(serveBindSteps((name) => (seen.push(`second ${name}`), name === "tab-next" ? true : undefined)));
    stops.push(serveBindSteps((name) => (seen.push(`third ${name}`), undefined)));
    expect(runCommand("buffer-next", null)).toBe(true);
    expect(seen).toEqual(["first tab-next", "second tab-next"]);
    expect(infoTexts()).toEqual([]);
  });

  it("carries the action or call with its arguments", () => {
    const details: BindStepDetail[] = [];
    const listen = (e: Event) => details.push({ ...(e as CustomEvent<BindStepDetail>).detail });
    window.addEventListener(BIND_STEP_EVENT, listen);
    try {
      runCommand("buffer-write", null);
      runCommand("buffer-move-previous", null);
      runCommand("buffer-switch my notes.tsrl", null);
      runCommand("buffer-zoom-in", null);
    } finally {
      window.removeEventListener(BIND_STEP_EVENT, listen);
    }
    expect(details).toEqual([
      { name: "file.save", args: [], done: false, why: "" },
      { name: "tab-move", args: ["-1"], done: false, why: "" },
      { name: "tab-switch", args: ["my", "notes.tsrl"], done: false, why: "" },
      { name: "buffer-zoom-in", args: [], done: false, why: "" },
    ]);
  });

  it("shows why a step cannot be served, counting it as handled, and is false when nobody answers", () => {
    stops.push(serveBindSteps((name) => (name === "other-pane" ? "There is one pane. Split the view to have a second." : undefined)));
    expect(runCommand("tab-group-next", null)).toBe(true);
    expect(infoTexts()).toEqual(["There is one pane. Split the view to have a second."]);
    expect(runCommand("buffer-chktex", null)).toBe(false);
  });
});

describe("bookmarks through the command table", () => {
  const bookmarked = () => {
    const doc = docOf(p("first line"), p("second line"), p("third line"));
    const state = EditorState.create({ schema, doc, plugins: [history(), bookmarksPlugin()] });
    const view = new EditorView(document.body.appendChild(document.createElement("div")), { state });
    // The page lays out nothing here; the reveal only needs a place.
    view.coordsAtPos = () => ({ left: 0, right: 0, top: 0, bottom: 0 });
    views.push(view);
    return view;
  };
  const caretAt = (view: EditorView, text: string) => {
    let at = -1;
    view.state.doc.descendants((node, pos) => {
      if (node.isText && node.text!.startsWith(text)) at = pos;
    });
    view.dispatch(view.state.tr.setSelection(TextSelection.create(view.state.doc, at)));
  };
  const blockOfCaret = (view: EditorView) => view.state.selection.$head.parent.textContent;

  it("saves a bookmark, goes to it, and goes back with 0", () => {
    const view = bookmarked();
    caretAt(view, "second");
    expect(runCommand("bookmark-save 2", view)).toBe(true);
    caretAt(view, "third");
    expect(runCommand("bookmark-goto 2", view)).toBe(true);
    expect(blockOfCaret(view)).toBe("second line");
    expect(runCommand("bookmark-goto 0", view)).toBe(true);
    expect(blockOfCaret(view)).toBe("third line");
    // Saved again in its own block, the bookmark is cleared.
    caretAt(view, "second");
    expect(runCommand("bookmark-save 2", view)).toBe(true);
    expect(bookmarkNumbers(view.state)).toEqual([]);
  });

  it("tells what is not set, and never saves slot 0", () => {
    const view = bookmarked();
    expect(runCommand("bookmark-goto 0", view)).toBe(false);
    expect(toasts.all().map((n) => n.text)).toContain("There is nowhere to go back to yet.");
    expect(runCommand("bookmark-goto 3", view)).toBe(false);
    expect(toasts.all().map((n) => n.text)).toContain("Bookmark 3 is not set.");
    expect(runCommand("bookmark-save 0", view)).toBe(false);
    expect(bookmarksOf(view.state).has(0)).toBe(false);
  });

  it.each([
    ["bookmark-goto 1", true],
    ["bookmark-save 9", true],
    ["bookmark-goto 12", false],
    ["bookmark-save", false],
    ["bookmark-goto x", false],
  ])("%s is supported: %s", (text, supported) => {
    expect(isCommandSupported(text)).toBe(supported);
  });
});
