// Equation numbers and labels: which rows of a formula are numbered, the
// commands that switch numbers and set labels, the labels offered, and the
// reference texts read from a paste.
import { describe, expect, it } from "vitest";
import type { Node as PMNode } from "prosemirror-model";
import { EditorState, NodeSelection, TextSelection, type Command } from "prosemirror-state";
import { schema } from "../document/schema";
import { countNumbers } from "../document/numbering";
import {
  goToLabel, goToNextReference, labelSlug, readReference, referenceToCopy, setLabel, suggestedLabel, toggleEquationLineNumber,
  toggleEquationNumber,
} from "./equationCommands";
import { doc, p } from "../document/testDocuments";

type Attrs = Record<string, unknown>;
const n = schema.nodes;
const display = (tex: string, attrs: Attrs = {}) => n.math_display.create({ tex, ...attrs });

/// The per-row numbers of every numbered formula, in order ("" for a row without one).
const rowNumbers = (d: PMNode) => countNumbers(d).entries.filter((e) => e.kind === "equation").map((e) => e.numbers);

describe("which rows of a numbered formula take a number", () => {
  it.each([
    {
      name: "a three-row multline takes one number, on its last row",
      blocks: [display("\\begin{multline}a\\\\b\\\\c\\end{multline}", { numbered: true })],
      numbers: [["", "", "1"]],
    },
    {
      name: "an aligned formula without row 1 numbers rows 0 and 2 one after the other, and the next formula continues",
      blocks: [
        display("\\begin{aligned}x&=1\\\\y&=2\\\\z&=3\\end{aligned}", { numbered: true, unnumbered: [1] }),
        display("e=mc^2", { numbered: true }),
      ],
      numbers: [["1", "", "2"], ["3"]],
    },
    {
      name: "a gathered formula numbers every row; lines at the top level are rows too",
      blocks: [display("\\begin{gathered}a\\\\b\\end{gathered}", { numbered: true }), display("p\\\\q", { numbered: true })],
      numbers: [["1", "2"], ["3", "4"]],
    },
    {
      name: "an array of the columns rcl has rows; a matrix of other columns is one row",
      blocks: [
        display("\\begin{array}{rcl}a&=&b\\\\c&=&d\\end{array}", { numbered: true }),
        display("\\begin{array}{cc}1&2\\\\3&4\\end{array}", { numbered: true }),
      ],
      numbers: [["1", "2"], ["3"]],
    },
    {
      name: "an equation environment holding aligned rows is one row",
      blocks: [display("\\begin{equation}\\begin{aligned}a&=b\\\\c&=d\\end{aligned}\\end{equation}", { numbered: true }), display("e", { numbered: true })],
      numbers: [["1"], ["2"]],
    },
    {
      name: "a formula whose every row is left out takes no entry, and counts nothing",
      blocks: [display("a\\\\b", { numbered: true, unnumbered: [0, 1] }), display("c", { numbered: true })],
      numbers: [["1"]],
    },
    {
      name: "a formula without a number counts nothing",
      blocks: [display("a\\\\b"), display("c", { numbered: true })],
      numbers: [["1"]],
    },
    {
      name: "subequations next to each other share a number, their rows lettered; a paragraph between them ends the group",
      blocks: [
        display("\\begin{gathered}a\\\\b\\end{gathered}", { numbered: true, subequations: { group: "g", label: null } }),
        display("c", { numbered: true, subequations: { group: "g", label: null } }),
        p("between"),
        display("d", { numbered: true, subequations: { group: "g", label: null } }),
        display("e", { numbered: true }),
      ],
      numbers: [["1a", "1b"], ["1c"], ["2a"], ["3"]],
    },
    {
      name: "a group of subequations steps the counter even when none of it is numbered, as LaTeX's environment does",
      blocks: [display("a", { subequations: { group: "g", label: null } }), display("b", { numbered: true })],
      numbers: [["2"]],
    },
  ])("$name", ({ blocks, numbers }) => {
    expect(rowNumbers(doc(...blocks))).toEqual(numbers);
  });
});

/// A state on `d` with a node selection at the first node of `type`, or a caret at `caret`.
function stateOn(d: PMNode, at: { select?: string; caret?: number }): EditorState {
  const state = EditorState.create({ schema, doc: d });
  if (at.select) {
    let pos = -1;
    d.descendants((node, p) => {
      if (pos < 0 && node.type.name === at.select) pos = p;
      return pos < 0;
    });
    return state.apply(state.tr.setSelection(NodeSelection.create(d, pos)));
  }
  return state.apply(state.tr.setSelection(TextSelection.create(d, at.caret ?? 1)));
}

/// The state after `command`, or null when it does not apply.
function run(state: EditorState, command: Command): EditorState | null {
  let next: EditorState | null = null;
  const applies = command(state, (tr) => (next = state.apply(tr)));
  expect(command(state)).toBe(applies);
  return applies ? next : null;
}

const formulaAttrs = (s: EditorState | null) => {
  let attrs: Attrs | null = null;
  s?.doc.descendants((node) => {
    if (!attrs && node.type.name === "math_display") attrs = node.attrs;
    return !attrs;
  });
  return attrs as Attrs | null;
};

describe("the commands on numbers and labels", () => {
  const threeRows = "\\begin{aligned}a&=b\\\\c&=d\\\\e&=f\\end{aligned}";

  it("\"Number equation\" switches the number of the selected formula, or of the one after the caret", () => {
    const selected = run(stateOn(doc(p("x"), display("a")), { select: "math_display" }), toggleEquationNumber);
    expect(formulaAttrs(selected)?.numbered).toBe(true);
    expect(formulaAttrs(run(selected!, toggleEquationNumber))?.numbered).toBe(false);
    // The caret at the end of the paragraph before the formula.
    expect(formulaAttrs(run(stateOn(doc(p("x"), display("a")), { caret: 2 }), toggleEquationNumber))?.numbered).toBe(true);
    expect(run(stateOn(doc(p("x"), p("y")), { caret: 2 }), toggleEquationNumber)).toBeNull();
  });

  it.each([
    { name: "a row is taken out of the numbers and the formula numbered", tex: threeRows, attrs: {}, row: 1, unnumbered: [1] },
    { name: "a row taken out comes back", tex: threeRows, attrs: { numbered: true, unnumbered: [0, 2] }, row: 2, unnumbered: [0] },
    { name: "the rows stay sorted", tex: threeRows, attrs: { numbered: true, unnumbered: [2] }, row: 0, unnumbered: [0, 2] },
    { name: "an unknown row is row 0", tex: threeRows, attrs: {}, row: null, unnumbered: [0] },
    { name: "a row past the end is the last", tex: threeRows, attrs: {}, row: 7, unnumbered: [2] },
  ])("\"Number this line\": $name", ({ tex, attrs, row, unnumbered }) => {
    const after = formulaAttrs(run(stateOn(doc(display(tex, attrs)), { select: "math_display" }), toggleEquationLineNumber(row)));
    expect(after).toMatchObject({ numbered: true, unnumbered });
  });

  it("\"Number this line\" on a formula of one row does nothing", () => {
    const state = stateOn(doc(display("e=mc^2")), { select: "math_display" });
    expect(run(state, toggleEquationLineNumber(0))).toBeNull();
  });

  it("a label numbers the formula it is given to; a blank one clears it, leaving the number", () => {
    const labelled = run(stateOn(doc(display("a")), { select: "math_display" }), setLabel("  eq:a "));
    expect(formulaAttrs(labelled)).toMatchObject({ label: "eq:a", numbered: true });
    expect(countNumbers(labelled!.doc).byLabel.get("eq:a")?.number).toBe("1");
    expect(formulaAttrs(run(labelled!, setLabel("   ")))).toMatchObject({ label: null, numbered: true });
    expect(run(labelled!, setLabel("eq:a"))).toBeNull();
  });

  it("a label goes on the heading or figure around the caret, or a selected figure", () => {
    const heading = run(stateOn(doc(n.heading.create({ level: 2 }, schema.text("Intro"))), { caret: 2 }), setLabel("sec:intro"));
    expect(heading!.doc.firstChild!.attrs.label).toBe("sec:intro");
    const fig = n.figure.create({ name: "a.png" }, n.caption.create());
    const figure = run(stateOn(doc(p("x"), fig), { select: "figure" }), setLabel("fig:a"));
    expect(figure!.doc.child(1).attrs.label).toBe("fig:a");
    expect(run(stateOn(doc(p("x")), { caret: 1 }), setLabel("x"))).toBeNull();
  });
});

describe("the labels offered", () => {
  const heading = (text: string) => n.heading.create({ level: 2 }, schema.text(text));
  it.each([
    { name: "a formula", d: doc(display("a")), select: "math_display", label: "eq:" },
    { name: "a formula with a label keeps it", d: doc(display("a", { label: "eq:old" })), select: "math_display", label: "eq:old" },
    { name: "the picture Plot 1.PNG", d: doc(p(), n.figure.create({ name: "Plot 1.PNG" }, n.caption.create())), select: "figure", label: "fig:plot-1" },
    {
      name: "a table float by its text",
      d: doc(p(), n.table_float.create(null, [n.caption.create(null, schema.text("Run Times (s)")), n.table.create(null, n.table_row.create(null, n.table_cell.create(null, p("x"))))])),
      select: "table_float",
      label: "tab:run-times-s-x",
    },
    { name: "a Hebrew heading keeps its letters", d: doc(heading("מבוא: Intro")), caret: 2, label: "sec:מבוא-intro" },
    { name: "an Arabic heading keeps its letters", d: doc(heading("مقدمة")), caret: 2, label: "sec:مقدمة" },
    { name: "nothing to label", d: doc(p("x")), caret: 1, label: "" },
  ])("$name: $label", ({ d, select, caret, label }) => {
    expect(suggestedLabel(stateOn(d, { select, caret }))).toBe(label);
  });

  it.each([
    ["runs of other characters make one dash, trimmed at both ends", "  --Hello,   World!! ", false, "hello-world"],
    ["Hebrew letters are dropped unless kept", "פרק 2", false, "2"],
    ["at most 32 characters, with no dash left at the end", "a".repeat(31) + " bcd", false, "a".repeat(31)],
    ["Arabic-Indic digits are not a to z or 0 to 9", "٣ x", true, "x"],
  ])("%s", (_, text, keep, slug) => {
    expect(labelSlug(text, keep)).toBe(slug);
  });
});

describe("references", () => {
  it.each([
    ["\\eqref{eq:a}", { target: "eq:a", kind: "eqref" }],
    ["  \\ref{sec:intro}\n", { target: "sec:intro", kind: "ref" }],
    ["see \\eqref{eq:a}", null],
    ["\\eqref{eq:a} \\eqref{eq:b}", null],
    ["\\eqref{}", null],
    ["\\pageref{x}", null],
  ])("%j is read as %j", (text, expected) => {
    expect(readReference(text)).toEqual(expected);
  });

  it("copies \\ref of the labelled thing at the caret, and nothing without a label", () => {
    expect(referenceToCopy(stateOn(doc(display("a", { label: "eq:a" })), { select: "math_display" }))).toBe("\\ref{eq:a}");
    expect(referenceToCopy(stateOn(doc(display("a")), { select: "math_display" }))).toBeNull();
  });

  it("goes to the next reference after the caret, and from the last to the first", () => {
    const ref = (target: string) => n.ref.create({ target });
    const d = doc(p("a"), n.paragraph.create(null, [schema.text("b"), ref("x"), schema.text("c"), ref("y")]));
    const first = run(stateOn(d, { caret: 1 }), goToNextReference)!;
    expect((first.selection as NodeSelection).node.attrs.target).toBe("x");
    const second = run(first, goToNextReference)!;
    expect((second.selection as NodeSelection).node.attrs.target).toBe("y");
    expect((run(second, goToNextReference)!.selection as NodeSelection).node.attrs.target).toBe("x");
    expect(run(stateOn(doc(p("a")), { caret: 1 }), goToNextReference)).toBeNull();
  });

  it("goes to the thing that carries a label", () => {
    const d = doc(p("a"), display("x", { label: "eq:x", numbered: true }), n.heading.create({ level: 2, label: "sec:b" }, schema.text("B")));
    const atFormula = run(stateOn(d, { caret: 1 }), goToLabel("eq:x"))!;
    expect((atFormula.selection as NodeSelection).node.type.name).toBe("math_display");
    expect(run(stateOn(d, { caret: 1 }), goToLabel("sec:b"))!.selection.$from.parent.type.name).toBe("heading");
    expect(run(stateOn(d, { caret: 1 }), goToLabel("eq:none"))).toBeNull();
  });
});
