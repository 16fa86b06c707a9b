import type { Node as PMNode } from "prosemirror-model";
import { EditorState, NodeSelection, TextSelection, type Command } from "prosemirror-state";
import { describe, expect, it } from "vitest";
import { doc, heading, node, p } from "../document/testDocuments";
import { schema } from "../document/schema";
import { insertBlockByRule } from "./blockRule";
import {
  appendPage, box, insertAppendix, insertCounterSetting, insertDrawingFigure, insertGraphFigure, insertHorizontalLine, insertPageBreak,
  insertPictureFigure, insertTextNote, insertVerticalSpace,
} from "./insertCommands";

// A document is written with "‸" for the caret, or "«" and "»" around a
// selection; the markers are taken out before the state is made.
function stateOf(d: PMNode): EditorState {
  const marks: Record<string, number> = {};
  let clean = d;
  for (const m of ["‸", "«", "»"]) {
    let found = -1;
    clean.descendants((n, pos) => {
      if (found < 0 && n.isText && n.text!.includes(m)) found = pos + n.text!.indexOf(m);
      return found < 0;
    });
    if (found < 0) continue;
    marks[m] = found;
    clean = EditorState.create({ doc: clean }).tr.delete(found, found + 1).doc;
  }
  const selection = "‸" in marks ? TextSelection.create(clean, marks["‸"]) : TextSelection.create(clean, marks["«"], marks["»"]);
  return EditorState.create({ doc: clean, selection });
}

// The document's blocks as a short text: `p:words`, `h:words`, nodes with
// content in brackets, inline nodes in braces, atoms by name; an empty
// caret as "‸", a selected node in square brackets.
function shape(state: EditorState): string {
  const { selection } = state;
  const marked = selection.empty && selection.$head.parent.inlineContent ? state.tr.insertText("‸", selection.head).doc : state.doc;
  const chosen = selection instanceof NodeSelection ? selection.from : -1;
  const show = (n: PMNode, pos: number): string => {
    let out: string;
    if (n.isText) out = n.text!;
    else if (n.isLeaf) out = n.isInline ? `{${n.type.name}}` : n.type.name;
    else if (n.inlineContent) {
      const parts: string[] = [];
      n.forEach((child, offset) => parts.push(show(child, pos + 1 + offset)));
      const name = n.type.name === "paragraph" ? "p" : n.type.name === "heading" ? "h" : n.type.name;
      out = n.isInline ? `{${name}:${parts.join("")}}` : `${name}:${parts.join("")}`;
    } else {
      const parts: string[] = [];
      n.forEach((child, offset) => parts.push(show(child, pos + 1 + offset)));
      out = `${n.type.name}(${parts.join(" ")})`;
    }
    return pos === chosen ? `[${out}]` : out;
  };
  const parts: string[] = [];
  marked.forEach((child, offset) => parts.push(show(child, offset)));
  return parts.join(" ");
}

function run(command: Command, state: EditorState): string {
  let next = state;
  const applied = command(state, (tr) => {
    next = state.apply(tr);
  });
  return applied ? shape(next) : "refused";
}

const list = (...paragraphs: PMNode[]) => schema.nodes.bullet_list.create(null, schema.nodes.list_item.create(null, paragraphs));
const figureWith = (caption: string) => schema.nodes.figure.create({ src: "data:image/png;base64,AA==" }, schema.nodes.caption.create(null, caption ? schema.text(caption) : null));
const picture = { src: "data:image/png;base64,AA==", name: "cat.png" };

// Each insert command, with the block it puts in as the results show it,
// and whether a text block is made for the caret after it when none follows.
const commands: readonly { name: string; command: Command; block: string; caretAfter: boolean }[] = [
  { name: "page break", command: insertPageBreak(), block: "pagebreak", caretAfter: true },
  { name: "horizontal line", command: insertHorizontalLine, block: "hrule", caretAfter: true },
  { name: "vertical space", command: insertVerticalSpace("bigskip"), block: "vspace", caretAfter: true },
  { name: "appendix", command: insertAppendix, block: "appendix", caretAfter: true },
  { name: "counter setting", command: insertCounterSetting("section", 4.7), block: "setcounter", caretAfter: true },
  { name: "picture", command: insertPictureFigure(picture), block: "figure(caption:‸)", caretAfter: false },
  { name: "graph", command: insertGraphFigure("y=x", picture.src), block: "[figure(caption:)]", caretAfter: false },
  { name: "drawing", command: insertDrawingFigure("\\draw (0,0) -- (1,1);", picture.src), block: "[figure(caption:)]", caretAfter: false },
];

// Where the block goes, `B` standing for it, with the caret where a command
// that puts it after the block leaves it; `bare` is the result of the
// commands that keep the caret in or on their block, where it differs from
// the first with the caret taken out.
const cases: readonly { name: string; doc: PMNode; expected: string; bare?: string }[] = [
  { name: "in a heading, caret past its start: after the heading", doc: doc(heading(2, "Intro‸duction"), p("Text")), expected: "h:Introduction B p:‸Text" },
  { name: "in a footnote: after the text block holding it", doc: doc(p(["One", node("footnote", { open: true }, "no‸te"), " two"]), p("Next")), expected: "p:One{footnote:note} two B p:‸Next" },
  { name: "in a caption: after the figure", doc: doc(figureWith("A c‸at"), p("After")), expected: "figure(caption:A cat) B p:‸After" },
  { name: "an empty list paragraph is replaced", doc: doc(list(p("first"), p("‸")), p("end")), expected: "bullet_list(list_item(p:first B p:‸)) p:end", bare: "bullet_list(list_item(p:first B)) p:end" },
  { name: "at a list paragraph's start: before it", doc: doc(list(p("first"), p("‸second")), p("end")), expected: "bullet_list(list_item(p:first B p:‸second)) p:end" },
  { name: "at a list paragraph's end: after it", doc: doc(list(p("first‸")), p("end")), expected: "bullet_list(list_item(p:first B p:‸)) p:end", bare: "bullet_list(list_item(p:first B)) p:end" },
  { name: "in a list paragraph's middle: split around it", doc: doc(list(p("fi‸rst")), p("end")), expected: "bullet_list(list_item(p:fi B p:‸rst)) p:end" },
  { name: "a non-empty selection is deleted first", doc: doc(p("keep «gone» rest")), expected: "p:keep  B p:‸ rest" },
];

function expectedFor(c: (typeof commands)[number], k: (typeof cases)[number]): string {
  if (c.caretAfter) return k.expected.replace("B", c.block);
  return (k.bare ?? k.expected.replace("‸", "")).replace("B", c.block);
}

describe("the block rule, through every command that puts in a block", () => {
  for (const c of commands) {
    for (const k of cases) {
      it(`${c.name}: ${k.name}`, () => {
        expect(run(c.command, stateOf(k.doc))).toBe(expectedFor(c, k));
      });
    }
  }

  it("splits a list paragraph around a table float handed to it", () => {
    const state = stateOf(doc(list(p("fi‸rst"))));
    const table = schema.nodes.table.create(null, schema.nodes.table_row.create(null, schema.nodes.table_cell.createAndFill()!));
    const float = schema.nodes.table_float.create(null, [schema.nodes.caption.create(), table]);
    const tr = state.tr;
    const at = insertBlockByRule(tr, float);
    expect(at).not.toBeNull();
    expect(shape(state.apply(tr.setSelection(NodeSelection.create(tr.doc, at!))))).toBe("bullet_list(list_item(p:fi [table_float(caption: table(table_row(table_cell(p:))))] p:rst))");
  });
});

describe("what follows a block put in", () => {
  const table: readonly [string, Command, PMNode, string][] = [
    ["a horizontal line at the end gets a paragraph after it", insertHorizontalLine, doc(p("last‸")), "p:last hrule p:‸"],
    ["a horizontal line before a figure gets a paragraph between", insertHorizontalLine, doc(p("last‸"), figureWith("")), "p:last hrule p:‸ figure(caption:)"],
    ["a page break at the end leaves the caret past it", insertPageBreak(), doc(p("last‸")), "p:last pagebreak p:‸"],
    ["a counter setting goes on from its value rounded toward zero", insertCounterSetting("section", -2.9), doc(p("a‸")), "p:a setcounter p:‸"],
    ["a picture lands as a figure with an empty caption, the caret in it", insertPictureFigure(picture), doc(p("x‸")), "p:x figure(caption:‸)"],
  ];
  for (const [name, command, d, expected] of table) it(name, () => expect(run(command, stateOf(d))).toBe(expected));

  it("writes the counter's value rounded toward zero and the picture's name as its text", () => {
    let next: EditorState | null = null;
    insertCounterSetting("section", -2.9)(stateOf(doc(p("a‸"))), (tr) => (next = stateOf(doc(p("a‸"))).apply(tr)));
    expect(next!.doc.child(1).attrs).toMatchObject({ counter: "section", value: -2 });
    insertPictureFigure(picture)(stateOf(doc(p("a‸"))), (tr) => (next = stateOf(doc(p("a‸"))).apply(tr)));
    expect(next!.doc.child(1).attrs).toMatchObject({ src: picture.src, name: "cat.png", alt: "cat.png" });
  });
});

describe("the other insert commands", () => {
  const table: readonly [string, Command, PMNode, string][] = [
    ["a footnote in a footnote goes right after it", insertTextNote("footnote"), doc(p(["a", node("footnote", { open: true }, "in‸side"), "b"])), "p:a{footnote:inside}{footnote:‸}b"],
    ["a selection in one block is wrapped into the new note", insertTextNote("marginal"), doc(p("one «two» three")), "p:one {marginal:two‸} three"],
    ["an empty note goes at the caret", insertTextNote("footnote"), doc(p("one‸ two")), "p:one{footnote:‸} two"],
    ["no note where there is no inline content", insertTextNote("footnote"), doc(p("x")), "refused"],
    ["a box of the same kind is lifted", box("rect"), doc(schema.nodes.box.create({ kind: "rect" }, p("in‸ box"))), "p:in‸ box"],
    ["a box of another kind changes its kind", box("oval"), doc(schema.nodes.box.create({ kind: "rect" }, p("in‸ box"))), "box(p:in‸ box)"],
    ["outside a box the selected blocks are wrapped", box("shaded"), doc(p("on«e"), p("tw»o")), "box(p:one p:two)"],
    ["adding a page puts a page break and a paragraph at the end", appendPage, doc(p("x‸"), p("y")), "p:x p:y pagebreak p:‸"],
  ];
  for (const [name, command, d, expected] of table) {
    it(name, () => {
      const state = name.startsWith("no note") ? EditorState.create({ doc: d, selection: NodeSelection.create(d, 0) }) : stateOf(d);
      expect(run(command, state).replace(/«|»/g, "")).toBe(expected);
    });
  }

  it("changes the kind of a box, not the box around it", () => {
    let next: EditorState | null = null;
    const state = stateOf(doc(schema.nodes.box.create({ kind: "rect" }, p("in‸ box"))));
    box("oval")(state, (tr) => (next = state.apply(tr)));
    expect(next!.doc.child(0).attrs.kind).toBe("oval");
  });
});
