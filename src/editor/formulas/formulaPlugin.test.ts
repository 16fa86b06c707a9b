import { describe, expect, it } from "vitest";
import { EditorState, NodeSelection, TextSelection } from "prosemirror-state";
import { schema } from "../document/schema";
import { newBlankDocument } from "../document/storedDocument";
import { formulaSelectionDecorations } from "./formulaPlugin";

// "a" $x$ "bc" $y$: the formulas stand at 2 and 5.
const doc = schema.node("doc", newBlankDocument().attrs, [
  schema.nodes.paragraph.create(null, [schema.text("a"), schema.nodes.math_inline.create({ tex: "x" }), schema.text("bc"), schema.nodes.math_inline.create({ tex: "y" })]),
]);

describe("formulas inside a text selection", () => {
  it.each([
    ["a selection over both formulas marks both", TextSelection.create(doc, 1, 6), [2, 5]],
    ["a selection over one formula and part of the text marks it", TextSelection.create(doc, 2, 4), [2]],
    ["a selection ending inside the text before a formula marks none", TextSelection.create(doc, 3, 4), []],
    ["a caret marks none", TextSelection.create(doc, 2), []],
    ["a formula selected as a node is not marked as in a selection", NodeSelection.create(doc, 2), []],
  ])("%s", (_, selection, marked) => {
    const state = EditorState.create({ schema, doc, selection });
    const found = formulaSelectionDecorations(state).find();
    expect(found.map((d) => d.from)).toEqual(marked);
    expect(found.every((d) => (d.spec as { inSelection?: boolean }).inSelection)).toBe(true);
  });
});
