import type { Node as PMNode } from "prosemirror-model";
import { EditorState, TextSelection, type Transaction } from "prosemirror-state";
import { describe, expect, it } from "vitest";
import { doc, p } from "../document/testDocuments";
import { applyDocument, uniqueVersionName } from "./applyDocument";

describe("uniqueVersionName", () => {
  it.each([
    ["Draft", [], "Draft"],
    ["Draft", ["draft"], "Draft (2)"],
    ["Draft", ["Draft", "DRAFT (2)", "Draft (4)"], "Draft (3)"],
    ["Draft", ["Draft (2)"], "Draft"],
  ])("%s beside %j is %s", (name, taken, expected) => {
    expect(uniqueVersionName(name, taken)).toBe(expected);
  });
});

describe("applyDocument", () => {
  function target(d: PMNode, caret: number) {
    let state = EditorState.create({ doc: d, selection: TextSelection.create(d, caret) });
    const sent: Transaction[] = [];
    return {
      get state() {
        return state;
      },
      dispatch(tr: Transaction) {
        sent.push(tr);
        state = state.apply(tr);
      },
      sent,
    };
  }

  // Repeated letters make the scans from both ends cross.
  it.each([
    ["a letter added in a run of the same letter", doc(p("aab")), doc(p("aaab"))],
    ["a letter taken from a run of the same letter", doc(p("aaab")), doc(p("aab"))],
    ["a paragraph added between equal ones", doc(p("x"), p("x")), doc(p("x"), p("x"), p("x"))],
  ])("%s", (_name, before, after) => {
    const view = target(before, 1);
    expect(applyDocument(view, after.toJSON(), { merged: true })).toBe(true);
    expect(view.state.doc.eq(after)).toBe(true);
    expect(view.sent.map((tr) => tr.getMeta("merged"))).toEqual([true]);
  });

  it("keeps the caret where the text around it did not change, and sends nothing for the same document", () => {
    const view = target(doc(p("first"), p("second")), 3);
    applyDocument(view, doc(p("first"), p("second!")).toJSON());
    expect(view.state.selection.from).toBe(3);
    expect(applyDocument(view, view.state.doc.toJSON())).toBe(false);
    expect(view.sent).toHaveLength(1);
  });
});
