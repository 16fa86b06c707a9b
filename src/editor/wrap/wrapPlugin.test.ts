import type { Attrs } from "prosemirror-model";
import { EditorState, type Transaction } from "prosemirror-state";
import { describe, expect, it } from "vitest";
import { schema } from "../document/schema";
import { docWith, heading, p } from "../document/testDocuments";
import { wrapDecisions } from "./wrapDecision";
import { wrapKey, wrapPlugin } from "./wrapPlugin";

const caption = () => schema.nodes.caption.create();
const figure = (attrs: Attrs = {}) => schema.nodes.figure.create({ src: "", wrap: "r", width: 30, ratio: 1, ...attrs }, caption());
const text = "Text that runs beside the figure for a while";

/// What the decorations say: per decorated node its type, place and class,
/// and the places of the clearing widgets.
function marks(state: EditorState) {
  const set = wrapKey.getState(state)!.decorations;
  const found = set.find();
  const nodes = found
    .filter((d) => (d as unknown as { type: { attrs?: Attrs } }).type.attrs?.class)
    .map((d) => ({ at: d.from, type: state.doc.nodeAt(d.from)!.type.name, cls: (d as unknown as { type: { attrs: Attrs } }).type.attrs.class }));
  const clears = found.filter((d) => d.from === d.to).map((d) => d.from);
  return { nodes, clears };
}

function start(...blocks: ReturnType<typeof p>[]) {
  return EditorState.create({ schema, doc: docWith({}, ...blocks), plugins: [wrapPlugin()] });
}

interface Step {
  name: string;
  change: (s: EditorState) => Transaction;
  alone: boolean;
  wrapping: number;
}

describe("the wrap decorations follow each change", () => {
  const steps: Step[] = [
    { name: "centring the paragraph after it", change: (s) => s.tr.setNodeMarkup(s.doc.child(0).nodeSize, undefined, { ...s.doc.child(1).attrs, align: "center" }), alone: true, wrapping: 0 },
    { name: "setting it back to the default alignment", change: (s) => s.tr.setNodeMarkup(s.doc.child(0).nodeSize, undefined, { ...s.doc.child(1).attrs, align: "default" }), alone: false, wrapping: 3 },
    { name: "typing a letter at the start of the first paragraph beside it", change: (s) => s.tr.insertText("A", s.doc.child(0).nodeSize + 1), alone: false, wrapping: 3 },
    { name: "typing a word too long for the line beside it", change: (s) => s.tr.insertText(" " + "w".repeat(60), s.doc.child(0).nodeSize + 3), alone: true, wrapping: 0 },
    { name: "deleting that word", change: (s) => s.tr.delete(s.doc.child(0).nodeSize + 3, s.doc.child(0).nodeSize + 64), alone: false, wrapping: 3 },
    { name: "putting a heading right after it", change: (s) => s.tr.insert(s.doc.child(0).nodeSize, heading(2, "Heading")), alone: true, wrapping: 0 },
    { name: "taking the heading out again", change: (s) => s.tr.delete(s.doc.child(0).nodeSize, s.doc.child(0).nodeSize + s.doc.child(1).nodeSize), alone: false, wrapping: 3 },
    { name: "making the figure wide", change: (s) => s.tr.setNodeMarkup(0, undefined, { ...s.doc.child(0).attrs, width: 90 }), alone: true, wrapping: 0 },
    { name: "taking the figure off the side", change: (s) => s.tr.setNodeMarkup(0, undefined, { ...s.doc.child(0).attrs, wrap: "", width: 30 }), alone: false, wrapping: 0 },
    { name: "typing with nothing set to a side", change: (s) => s.tr.insertText("B", s.doc.child(0).nodeSize + 1), alone: false, wrapping: 0 },
    { name: "setting the figure to the side again", change: (s) => s.tr.setNodeMarkup(0, undefined, { ...s.doc.child(0).attrs, wrap: "r" }), alone: false, wrapping: 3 },
  ];

  it("starting with text beside the figure", () => {
    let state = start(figure(), p(text), p(text), p(text));
    const first = marks(state);
    expect(first.clears).toEqual([0]);
    expect(first.nodes.filter((n) => n.cls === "wrapping").map((n) => n.type)).toEqual(["paragraph", "paragraph", "paragraph"]);
    for (const step of steps) {
      state = state.apply(step.change(state));
      const { nodes, clears } = marks(state);
      const alone = nodes.filter((n) => n.cls === "wrap-alone");
      const wrapped = state.doc.child(0).attrs.wrap !== "";
      expect({ step: step.name, alone: alone.length === 1, wrapping: nodes.filter((n) => n.cls === "wrapping").length }).toEqual({
        step: step.name, alone: step.alone, wrapping: step.wrapping,
      });
      expect({ step: step.name, clears }).toEqual({ step: step.name, clears: wrapped && !step.alone ? [0] : [] });
      if (step.alone) expect(alone[0]).toMatchObject({ at: 0, type: "figure" });
      // The marked paragraphs are the ones the decision names, where they now are.
      const named = wrapKey.getState(state)!.decisions.flatMap((d) => d.paragraphs);
      expect({ step: step.name, at: nodes.filter((n) => n.cls === "wrapping").map((n) => n.at) }).toEqual({ step: step.name, at: named });
      expect(named).toEqual(wrapDecisions(state.doc).flatMap((d) => d.paragraphs));
    }
  });

  it("a transaction that leaves the document keeps the decorations", () => {
    const state = start(figure(), p(text));
    const next = state.apply(state.tr.setMeta("unrelated", true));
    expect(wrapKey.getState(next)!.decorations).toBe(wrapKey.getState(state)!.decorations);
  });
});
