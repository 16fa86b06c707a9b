import { describe, expect, it } from "vitest";
import type { Node as PMNode } from "prosemirror-model";
import { EditorState, NodeSelection, TextSelection } from "prosemirror-state";
import { schema } from "../document/schema";
import { caretOffSelectedFormula } from "./insertAtCaret";
import { doc, p } from "../document/testDocuments";

const t = (s: string) => schema.text(s);
const inline = () => schema.node("math_inline", { tex: "x" });
const display = () => schema.node("math_display", { tex: "y" });

function selecting(d: PMNode, pos: number) {
  return EditorState.create({ schema, doc: d, selection: NodeSelection.create(d, pos) });
}

describe("inserting at the caret over a selected formula", () => {
  it("moves the caret just after a selected inline formula", () => {
    const tr = caretOffSelectedFormula(selecting(doc(p([t("a"), inline(), t("b")])), 2));
    expect(tr).not.toBeNull();
    expect(tr !== "blocked" && tr!.selection.eq(TextSelection.create(tr!.doc, 3))).toBe(true);
  });

  it.each([
    ["an inline formula right after another", doc(p([inline(), inline()])), 1],
    ["a displayed formula right after another", doc(display(), display()), 0],
  ])("inserts nothing for %s", (_name, d, pos) => {
    expect(caretOffSelectedFormula(selecting(d, pos))).toBe("blocked");
  });

  it("adds an empty paragraph after a displayed formula ending the document", () => {
    const tr = caretOffSelectedFormula(selecting(doc(p(t("a")), display()), 3));
    if (tr === null || tr === "blocked") throw new Error("expected a move");
    expect(tr.doc.lastChild!.type.name).toBe("paragraph");
    expect(tr.selection.$from.parent).toBe(tr.doc.lastChild);
  });

  it("goes into the paragraph after a displayed formula", () => {
    const tr = caretOffSelectedFormula(selecting(doc(display(), p(t("after"))), 0));
    if (tr === null || tr === "blocked") throw new Error("expected a move");
    expect([tr.docChanged, tr.selection.from]).toEqual([false, 2]);
  });

  it("leaves a caret that is no formula selection alone", () => {
    const d = doc(p(t("ab")));
    expect(caretOffSelectedFormula(EditorState.create({ schema, doc: d }))).toBeNull();
  });
});
