import type { Node as PMNode } from "prosemirror-model";
import { EditorState, NodeSelection, TextSelection, type Command } from "prosemirror-state";
import { describe, expect, it } from "vitest";
import { schema } from "../document/schema";
import { doc, docWith, heading, node, p } from "../document/testDocuments";
import { dropFacesOfScript, faceAtCursor, facesOfScript, setFace } from "./faces";
import { isProof, setTheoremTitle, theoremAtCursor, theoremTitle } from "./theorems";
import { markActive, paragraphKind } from "./toolbarQueries";

const at = (d: PMNode, from: number, to = from) => EditorState.create({ doc: d, selection: TextSelection.create(d, from, to) });
const run = (state: EditorState, command: Command) => {
  let s = state;
  let steps = 0;
  const applied = command(s, (tr) => {
    steps++;
    s = s.apply(tr);
  });
  return { state: s, applied, steps };
};
// The position just inside the `index`th top-level block.
const inside = (d: PMNode, index: number) => {
  let pos = 1;
  for (let i = 0; i < index; i++) pos += d.child(i).nodeSize;
  return pos;
};
const thm = (text: string, attrs: Record<string, unknown> = {}) => p(text, { layout: "Theorem", ...attrs });

describe("theorem groups", () => {
  const display = schema.nodes.math_display.create({ tex: "x" });
  it.each([
    { name: "the second of two Theorem paragraphs", d: doc(p("a"), thm("first", { title: "Main" }), thm("second")), block: 2, group: 1, title: "Main" },
    { name: "across a displayed formula", d: doc(thm("first"), display, thm("second")), block: 2, group: 0, title: null },
    { name: "a labelled paragraph opens a group", d: doc(thm("first"), thm("second", { label: "thm:b" })), block: 1, group: 1, title: null },
    { name: "a paragraph that opens one", d: doc(thm("first"), thm("second", { opens: true })), block: 1, group: 1, title: null },
    { name: "another layout breaks the group", d: doc(thm("first"), p("lemma", { layout: "Lemma" }), thm("third")), block: 2, group: 2, title: null },
    { name: "a kind the macros declare", d: doc(node("macros", null, "\\newtheorem{claim}{Claim}"), p("c", { layout: "Claim" })), block: 1, group: 1, title: null },
  ])("$name", ({ d, block, group, title }) => {
    const s = at(d, inside(d, block));
    expect(theoremAtCursor(s)?.pos).toBe(inside(d, group) - 1);
    expect(theoremTitle(s)).toBe(title);
  });

  it("is none in a Standard paragraph", () => {
    const s = at(doc(p("plain")), 1);
    expect(theoremAtCursor(s)).toBeNull();
    expect(theoremTitle(s)).toBeUndefined();
    expect(run(s, setTheoremTitle("X")).applied).toBe(false);
  });

  it.each([
    ["Proof", true], ["Proof*", true], ["Theorem", false], ["Proofs", false],
  ])("isProof for %s is %s", (layout, proof) => {
    expect(isProof(at(doc(p("text", { layout })), 1))).toBe(proof);
  });

  it.each([
    { name: "a title, trimmed, on the group's start", before: null, title: "  Euclid ", after: "Euclid", steps: 1 },
    { name: "a blank title takes it away", before: "Euclid", title: "   ", after: null, steps: 1 },
    { name: "the same title applies without a change", before: "Euclid", title: "Euclid", after: "Euclid", steps: 0 },
  ])("setTheoremTitle: $name", ({ before, title, after, steps }) => {
    const d = doc(thm("first", { title: before }), thm("second"));
    const result = run(at(d, inside(d, 1)), setTheoremTitle(title));
    expect(result).toMatchObject({ applied: true, steps });
    expect(result.state.doc.child(0).attrs.title).toBe(after);
    expect(result.state.doc.child(1).attrs.title).toBeNull();
  });
});

describe("faces", () => {
  const face = (name: string) => schema.marks.family.create({ family: "face", face: name });
  const record = (family: string) => ({ family, file: `${family}.ttf` });

  it("setFace with a font record adds it to fonts in the same transaction", () => {
    const d = doc(p("some words"));
    const result = run(at(d, 1, 5), setFace("Frank Ruehl", record("Frank Ruehl")));
    expect(result.steps).toBe(1);
    expect(result.state.doc.attrs.fonts).toEqual([record("Frank Ruehl")]);
    expect(faceAtCursor(at(result.state.doc, 1, 5))).toBe("Frank Ruehl");
    expect(faceAtCursor(at(result.state.doc, 2, 8))).toBeNull();
  });

  it("setFace at a caret sets the face typed next, and its record with it", () => {
    const plain = run(at(doc(p("ab")), 2), setFace("Amiri"));
    expect(faceAtCursor(plain.state)).toBe("Amiri");
    expect(plain.state.doc.attrs.fonts).toBeNull();
    const recorded = run(at(doc(p("ab")), 2), setFace("Amiri", record("Amiri")));
    expect(recorded.state.doc.attrs.fonts).toEqual([record("Amiri")]);
  });

  it("dropFacesOfScript removes only the marks on text of that script, and their records", () => {
    const d = docWith(
      { fonts: [record("Culmus"), record("Gentium")] },
      p([schema.text("שלום", [face("Culmus")]), " ", schema.text("hello", [face("Gentium")])]),
    );
    expect(facesOfScript(d, "hebrew")).toEqual(["Culmus"]);
    const result = run(at(d, 1), dropFacesOfScript("hebrew"));
    expect(result).toMatchObject({ applied: true, steps: 1 });
    expect(facesOfScript(result.state.doc, "hebrew")).toEqual([]);
    expect(facesOfScript(result.state.doc, "latin")).toEqual(["Gentium"]);
    expect(result.state.doc.attrs.fonts).toEqual([record("Gentium")]);
    expect(run(result.state, dropFacesOfScript("hebrew")).applied).toBe(false);
  });
});

describe("toolbar queries", () => {
  const quoted = doc(node("blockquote", null,
    p("said"),
    node("bullet_list", null, node("list_item", null, p("item"))),
  ), heading(2, "Head"), p("plain"));
  // Inside "said", inside "item", inside the heading, inside "plain".
  it.each([
    ["a paragraph of the quotation", 3, "Quote"],
    ["a list item inside the quotation", 11, "Itemize"],
    ["a heading", 22, "Section"],
    ["a plain paragraph", 28, "Standard"],
  ])("paragraphKind in %s", (_name, pos, kind) => {
    expect(paragraphKind(at(quoted, pos))).toBe(kind);
  });

  it.each([
    { name: "a range with a bold inline formula", strongFormula: true, highlightDisplay: false, mark: "strong", from: 1, active: true },
    { name: "a range whose formula is not bold", strongFormula: false, highlightDisplay: false, mark: "strong", from: 1, active: false },
    { name: "a range over a highlighted displayed formula", strongFormula: false, highlightDisplay: true, mark: "highlight", from: 0, active: true },
  ])("markActive over $name", ({ strongFormula, highlightDisplay, mark, from, active }) => {
    const formula = schema.nodes.math_inline.create({ tex: "x" }, null, strongFormula ? [schema.marks.strong.create()] : []);
    const display = schema.nodes.math_display.create({ tex: "y" }, null, highlightDisplay ? [schema.marks.highlight.create()] : []);
    const d = doc(p(["a ", formula]), display, p("z"));
    const to = d.child(0).nodeSize + d.child(1).nodeSize + 2;
    const s = EditorState.create({ doc: d, selection: TextSelection.create(d, from === 0 ? 2 : 1, to) });
    expect(markActive(s, schema.marks[mark])).toBe(active);
  });

  it("markActive on a selected formula reads its own marks, at a caret the stored ones", () => {
    const formula = schema.nodes.math_inline.create({ tex: "x" }, null, [schema.marks.strong.create()]);
    const d = doc(p(["a", formula, "b"]));
    expect(markActive(EditorState.create({ doc: d, selection: NodeSelection.create(d, 2) }), schema.marks.strong)).toBe(true);
    const caret = at(d, 1);
    expect(markActive(caret, schema.marks.strong)).toBe(false);
    expect(markActive(caret.apply(caret.tr.addStoredMark(schema.marks.strong.create())), schema.marks.strong)).toBe(true);
  });
});
