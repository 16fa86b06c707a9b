import { describe, expect, it } from "vitest";
import type { Node as PMNode } from "prosemirror-model";
import { EditorState, NodeSelection, TextSelection, type Command } from "prosemirror-state";
import { schema } from "../document/schema";
import { newBlankDocument } from "../document/storedDocument";
import {
  arrowIntoFormula, deleteBesideFormula, insertDisplayFormula, insertInlineFormula, selectFormulaAtCaret, setEquationStyle, toggleFormulaDisplay,
} from "./formulaCommands";
import { entryRequest, formulaEntryPlugins, formulaLeftKey } from "./formulaEntry";

// Documents written as text: a paragraph in brackets, an inline formula
// between $, a displayed one between $$, the caret "|" and a selected
// range or formula between "<" and ">".
function read(text: string, attrs: Record<string, unknown> = {}): EditorState {
  const blocks: PMNode[] = [];
  let caret: number | null = null;
  let anchor: number | null = null;
  let pos = 0;
  for (const m of text.matchAll(/\[([^\]]*)\]|<?\$\$([^$]*)\$\$>?/g)) {
    if (m[1] !== undefined) {
      const inner: PMNode[] = [];
      pos++;
      for (const piece of m[1].match(/<?\$[^$]*\$>?|[|<>]|[^$|<>]+/g) ?? []) {
        if (piece === "|") caret = pos;
        else if (piece === "<") anchor = pos;
        else if (piece === ">") caret = pos;
        else if (piece.includes("$")) {
          if (piece.startsWith("<")) anchor = pos;
          inner.push(schema.nodes.math_inline.create({ tex: piece.replace(/[<>$]/g, "") }));
          pos++;
          if (piece.endsWith(">")) caret = pos;
        } else {
          inner.push(schema.text(piece));
          pos += piece.length;
        }
      }
      blocks.push(schema.nodes.paragraph.create(null, inner));
      pos++;
    } else {
      if (m[0].startsWith("<")) anchor = pos;
      blocks.push(schema.nodes.math_display.create({ tex: m[2] }));
      pos++;
      if (m[0].endsWith(">")) caret = pos;
    }
  }
  const doc = schema.node("doc", { ...newBlankDocument().attrs, ...attrs }, blocks);
  const node = anchor !== null && caret !== null && caret - anchor === 1 ? doc.nodeAt(anchor) : null;
  const selection = node && !node.isText ? NodeSelection.create(doc, anchor!) : TextSelection.create(doc, anchor ?? caret ?? 1, caret ?? 1);
  return EditorState.create({ schema, doc, selection, plugins: formulaEntryPlugins() });
}

// The state written back the same way, with the entry request after it.
function write(state: EditorState): string {
  const sel = state.selection;
  // The selection's marks at a position between two pieces.
  const marks = (at: number) => (sel instanceof NodeSelection ? "" : at === sel.from && at === sel.to ? "|" : at === sel.from ? "<" : at === sel.to ? ">" : "");
  let out = "";
  state.doc.forEach((block, offset) => {
    if (block.type.name === "math_display") {
      const chosen = sel instanceof NodeSelection && sel.from === offset;
      out += `${chosen ? "<" : ""}$$${block.attrs.tex}$$${chosen ? ">" : ""}`;
      return;
    }
    out += "[";
    let at = offset + 1;
    block.forEach((child) => {
      out += marks(at);
      if (child.isText) {
        // Marks inside the text come before the character they stand at.
        [...child.text!].forEach((ch, i) => { out += (i > 0 ? marks(at) : "") + ch; at++; });
        return;
      }
      const chosen = sel instanceof NodeSelection && sel.from === at;
      out += `${chosen ? "<" : ""}$${child.attrs.tex}$${chosen ? ">" : ""}`;
      at++;
    });
    out += marks(offset + 1 + block.content.size) + "]";
  });
  const r = entryRequest(state);
  return r ? `${out} ${r.at}${r.logical ? " logical" : ""}${r.orStart ? " or start" : ""}` : out;
}

function run(command: Command, state: EditorState): string {
  let next = state;
  const applied = command(state, (tr) => { next = state.apply(tr); });
  return applied ? write(next) : "does not apply";
}

describe("inserting formulas", () => {
  const refusals: string[] = [];
  const inline = insertInlineFormula((n) => refusals.push(n));

  it.each([
    ["an empty one at the caret", "[ab|cd]", inline, "[ab<$$>cd] slot"],
    ["a selection that reads as a formula", "[let <x^2> be]", inline, "[let <$x^2$> be] slot"],
    ["a displayed one in an empty paragraph, in its place", "[a][|][b]", insertDisplayFormula(), "[a]<$$$$>[b] slot"],
    ["a displayed one in the middle of a paragraph, splitting it", "[ab|cd]", insertDisplayFormula(), "[ab]<$$$$>[cd] slot"],
    ["a displayed one of given LaTeX", "[ab|]", insertDisplayFormula("x"), "[ab]<$$x$$> slot"],
  ])("%s", (_, doc, command, want) => {
    expect(run(command, read(doc))).toBe(want);
  });

  it("leaves a selection that is no formula as it is, and says so", () => {
    refusals.length = 0;
    expect(run(inline, read("[a <\\frac{1}> b]"))).toBe("[a <\\frac{1}> b]");
    expect(refusals).toEqual(["That selection is not a valid formula, so it has been left as it is."]);
  });
});

describe("switching between inline and displayed", () => {
  it.each([
    ["an inline formula alone in its paragraph", "[<$x$>]", "<$$x$$> slot or start"],
    ["an inline formula at the start of a paragraph", "[<$x$> is]", "<$$x$$>[ is] slot or start"],
    ["an inline formula at the end of a paragraph", "[so <$x$>]", "[so ]<$$x$$> slot or start"],
    ["an inline formula inside a paragraph", "[a <$x$> b]", "[a ]<$$x$$>[ b] slot or start"],
    ["the inline formula just before the caret", "[a $x$| b]", "[a ]<$$x$$>[ b] slot or start"],
    ["a displayed formula after a paragraph, into its end", "[see]<$$x$$>[next]", "[see<$x$>][next] slot or start"],
    ["a displayed formula first, into the start of the next paragraph", "<$$x$$>[next]", "[<$x$>next] slot or start"],
    ["a displayed formula alone, into a paragraph of its own", "<$$x$$>", "[<$x$>] slot or start"],
    ["a displayed formula of rows, kept", "[so]<$$\\begin{aligned}a & =b\\end{aligned}$$>", "[so<$\\begin{aligned}a & =b\\end{aligned}$>] slot or start"],
    // No line of text holds a formula set across the column.
    ["a multline, stacked", "[so]<$$\\begin{multline}a\\\\b\\end{multline}$$>", "[so<$\\begin{gathered}a\\\\b\\end{gathered}$>] slot or start"],
    ["a flalign, aligned", "[so]<$$\\begin{flalign}a & =b\\end{flalign}$$>", "[so<$\\begin{aligned}a & =b\\\\\\placeholder{} & \\placeholder{}\\end{aligned}$>] slot or start"],
  ])("%s", (_, doc, want) => {
    expect(run(toggleFormulaDisplay, read(doc))).toBe(want);
  });

  it.each([
    ["an inline formula becomes displayed in the style", "[a <$x=1$> b]", "align", false, "[a ]<$$\\begin{aligned}x & =1\\\\\\placeholder{} & \\placeholder{}\\end{aligned}$$>[ b] start"],
    ["a displayed formula is converted where it stands", "[a]<$$\\begin{aligned}x & =1\\end{aligned}$$>", "simple", false, "[a]<$$x =1$$> start"],
    ["with no formula, a new displayed one", "[ab|]", "cases", false, "[ab]<$$\\begin{cases}\\placeholder{} & \\placeholder{}\\\\\\placeholder{} & \\placeholder{}\\end{cases}$$> slot"],
    ["with no formula, no single line", "[ab|]", "simple", false, "does not apply"],
    ["a displayed formula made inline, on one line", "[a]<$$\\begin{aligned}x & =1\\\\y & =2\\end{aligned}$$>", "simple", true, "[a<$x =1 y =2$>] start"],
    ["an unknown style", "[a <$x$> b]", "matrix", false, "does not apply"],
  ])("setting an equation style: %s", (_, doc, key, inline, want) => {
    expect(run(setEquationStyle(key, inline), read(doc))).toBe(want);
  });

  it("does not apply away from formulas", () => {
    expect(run(toggleFormulaDisplay, read("[a| b]"))).toBe("does not apply");
  });

  // A formula the program broke to fit its column, each break repeating its
  // relation: a style or a line of text takes the formula as it was written.
  describe("a formula whose lines the program made", () => {
    const broken = "\\begin{aligned}a & =b+c=\\\\ & =d+e=f\\end{aligned}";
    const made = (doc: string) => {
      const state = read(doc);
      const pos = (state.selection as NodeSelection).from;
      const tr = state.tr.setNodeMarkup(pos, null, { ...state.doc.nodeAt(pos)!.attrs, autoBroken: true, brokenFor: 300 });
      return state.apply(tr.setSelection(NodeSelection.create(tr.doc, pos)));
    };
    const after = (command: Command, state: EditorState) => {
      let next = state;
      expect(command(state, (tr) => { next = state.apply(tr); })).toBe(true);
      return next;
    };
    const displayed = (state: EditorState) => {
      const out: Record<string, unknown>[] = [];
      state.doc.descendants((n) => { if (n.type.name.startsWith("math_")) out.push({ type: n.type.name, tex: n.attrs.tex, autoBroken: n.attrs.autoBroken, brokenFor: n.attrs.brokenFor }); });
      return out;
    };

    it.each([
      ["simple", "a=b+c=d+e=f"],
      ["gather", "\\begin{gathered}a=b+c=d+e=f\\\\\\placeholder{}\\end{gathered}"],
      ["align", "\\begin{aligned}a & =b+c=d+e=f\\\\\\placeholder{} & \\placeholder{}\\end{aligned}"],
    ])("set to %s, its rows the writer's from then on", (key, want) => {
      const next = after(setEquationStyle(key), made(`[so]<$$${broken}$$>`));
      expect(displayed(next)).toEqual([{ type: "math_display", tex: want, autoBroken: false, brokenFor: 0 }]);
    });

    it("made inline, on one line", () => {
      const next = after(toggleFormulaDisplay, made(`[so]<$$${broken}$$>`));
      expect(displayed(next)).toEqual([{ type: "math_inline", tex: "a=b+c=d+e=f", autoBroken: undefined, brokenFor: undefined }]);
    });

    it("the writer's own rows of the same LaTeX are kept (their relations are the writer's)", () => {
      expect(run(setEquationStyle("gather"), read(`[so]<$$${broken}$$>`))).toBe("[so]<$$\\begin{gathered}a =b+c=\\\\=d+e=f\\end{gathered}$$> start");
    });
  });

  // The numbers of rows that a style joins or no longer numbers: the
  // formula keeps a number, and a reference to a row's label still finds one.
  describe("the numbers and labels of the rows", () => {
    const rows = "\\begin{aligned}a & =b\\\\c & =d\\\\e & =f\\end{aligned}";
    it.each([
      ["rows joined into one line, the first unnumbered", "simple", { unnumbered: [0], rowLabels: [null, "eq:c"], label: null },
        { unnumbered: [], rowLabels: [], label: "eq:c" }],
      ["rows joined, the formula's label kept, a row's label on the one row", "simple", { unnumbered: [], rowLabels: [null, "eq:c"], label: "eq:all" },
        { unnumbered: [], rowLabels: ["eq:c"], label: "eq:all" }],
      ["rows kept in another style", "gather", { unnumbered: [1], rowLabels: [null, null, "eq:e"], label: "eq:a" },
        { unnumbered: [1], rowLabels: [null, null, "eq:e"], label: "eq:a" }],
      ["a multline, which numbers its last row", "multline", { unnumbered: [], rowLabels: ["eq:a", null, "eq:e"], label: null },
        { unnumbered: [], rowLabels: [null, null, "eq:e"], label: "eq:a" }],
      ["a label of a row that had no number stays where it was", "simple", { unnumbered: [1, 2], rowLabels: [null, "eq:c"], label: null },
        { unnumbered: [1, 2], rowLabels: [null, "eq:c"], label: null }],
      ["no row numbered before, none after", "simple", { unnumbered: [0, 1, 2], rowLabels: [], label: null },
        { unnumbered: [0, 1, 2], rowLabels: [], label: null }],
    ])("%s", (_, key, attrs, want) => {
      let state = read(`[so]<$$${rows}$$>`);
      const pos = (state.selection as NodeSelection).from;
      const tr = state.tr.setNodeMarkup(pos, null, { ...state.doc.nodeAt(pos)!.attrs, numbered: true, ...attrs });
      state = state.apply(tr.setSelection(NodeSelection.create(tr.doc, pos)));
      let next = state;
      expect(setEquationStyle(key)(state, (t) => { next = state.apply(t); })).toBe(true);
      const a = next.doc.nodeAt(pos)!.attrs;
      expect({ unnumbered: a.unnumbered, rowLabels: a.rowLabels, label: a.label }).toEqual(want);
    });
  });
});

describe("Backspace and Delete beside a displayed formula", () => {
  it.each([
    ["Backspace in an empty paragraph after one enters it at its end", -1, "$$x$$[|][b]", "<$$x$$>[b] end logical"],
    ["Delete in an empty paragraph before one enters it at its start", 1, "[a][|]$$x$$", "[a]<$$x$$> start logical"],
    ["Backspace in a paragraph with text is left to the usual keys", -1, "$$x$$[|b]", "does not apply"],
    ["Backspace in an empty paragraph after text is left to the usual keys", -1, "[a][|]", "does not apply"],
  ] as const)("%s", (_, dir, doc, want) => {
    expect(run(deleteBesideFormula(dir), read(doc))).toBe(want);
  });

  describe("right after leaving a displayed formula forward", () => {
    const left = (doc: string) => {
      const s = read(doc);
      return s.apply(s.tr.setMeta(formulaLeftKey, s.selection.head));
    };

    it("an empty paragraph keeps the key", () => {
      expect(run(deleteBesideFormula(-1), left("$$x$$[|]"))).toBe("$$x$$[|]");
    });

    it("a paragraph with text gets an empty one before it, with the caret there", () => {
      expect(run(deleteBesideFormula(-1), left("$$x$$[|b]"))).toBe("$$x$$[|][b]");
    });

    it("is forgotten once the caret moves", () => {
      const s = left("$$x$$[|bc]");
      const moved = s.apply(s.tr.setSelection(TextSelection.create(s.doc, 3)));
      const back = moved.apply(moved.tr.setSelection(TextSelection.create(moved.doc, 2)));
      expect(formulaLeftKey.getState(back)).toBeNull();
    });
  });
});

describe("the arrows into a formula", () => {
  it.each([
    ["Right before an inline formula enters it at its start", "right", "[a|$x$b]", {}, "[a<$x$>b] start logical"],
    ["Left after an inline formula enters it at its end", "left", "[a$x$|b]", {}, "[a<$x$>b] end logical"],
    ["Right at a paragraph's end enters the displayed formula after it", "right", "[a|]$$x$$", {}, "[a]<$$x$$> start logical"],
    ["Left at a paragraph's start enters the displayed formula before it", "left", "$$x$$[|a]", {}, "<$$x$$>[a] end logical"],
    ["in right-to-left text, Left goes forward", "left", "[א|$x$ב]", {}, "[א<$x$>ב] start logical"],
    ["with no formula beside the caret the arrow is left alone", "right", "[a|b]", {}, "does not apply"],
  ] as const)("%s", (_, key, doc, attrs, want) => {
    expect(run(arrowIntoFormula(key), read(doc, attrs))).toBe(want);
  });
});

describe("selecting the formula next to the caret", () => {
  it.each([
    ["the inline formula just after the caret", "[a|$x$ $y$]", "[a<$x$> $y$] slot"],
    ["the inline formula just before the caret", "[a $x$|b]", "[a <$x$>b] slot"],
    ["the selected formula", "<$$x$$>[a]", "<$$x$$>[a] slot"],
    ["nothing away from formulas", "[a| $x$]", "does not apply"],
  ])("%s", (_, doc, want) => {
    expect(run(selectFormulaAtCaret, read(doc))).toBe(want);
  });
});
