import { history, undo } from "prosemirror-history";
import type { Node as PMNode } from "prosemirror-model";
import { EditorState, type Transaction } from "prosemirror-state";
import { describe, expect, it } from "vitest";
import { schema } from "../document/schema";
import { doc, node, p } from "../document/testDocuments";
import { alignDocuments, wordRanges } from "./compare";
import { restoreChangePart, restoreWholeBlock } from "./putBack";

function viewOf(d: PMNode) {
  let state = EditorState.create({ doc: d, plugins: [history()] });
  let focused = 0;
  return {
    get state() {
      return state;
    },
    dispatch(tr: Transaction) {
      state = state.apply(tr);
    },
    focus() {
      focused++;
    },
    get focused() {
      return focused;
    },
  };
}

const math = (tex: string) => schema.nodes.math_inline.create({ tex });
const footnote = (text: string) => node("footnote", null, text);
const inlineNames = (d: PMNode) => {
  const names: string[] = [];
  d.descendants((n) => {
    if (n.isInline && !n.isText) names.push(`${n.type.name}:${n.textContent || n.attrs.tex}`);
    return true;
  });
  return names;
};

describe("putting back one change", () => {
  it.each([
    {
      name: "beside an inline formula and a footnote",
      version: doc(p(["so ", math("a"), " the cat", footnote("a note"), " sat"])),
      current: doc(p(["so ", math("a"), " a dog", footnote("a note"), " sat"])),
    },
    {
      name: "that held a footnote and a formula the document lost",
      version: doc(p(["x ", footnote("kept whole"), math("q"), " y"])),
      current: doc(p("x y")),
    },
    {
      name: "that removes a footnote the document gained",
      version: doc(p("plain words here")),
      current: doc(p(["plain ", footnote("new note"), "words here"])),
    },
  ])("$name", ({ version, current }) => {
    const view = viewOf(current);
    const rows = alignDocuments(version, current);
    expect(rows[0].change).toBe("changed");
    const parts = wordRanges(rows[0].parts!).length;
    for (let part = parts - 1; part >= 0; part--) expect(restoreChangePart(view, version, 0, part)).toBe(true);
    expect(view.state.doc.eq(version)).toBe(true);
    expect(inlineNames(view.state.doc)).toEqual(inlineNames(version));
    expect(view.focused).toBe(parts);
    undo(view.state, view.dispatch.bind(view));
    expect(view.state.doc.eq(version)).toBe(false);
  });

  it("changes nothing for a row that is not changed or a part that is not there", () => {
    const version = doc(p("same"), p("old"));
    const view = viewOf(doc(p("same"), p("new")));
    expect(restoreChangePart(view, version, 0, 0)).toBe(false);
    expect(restoreChangePart(view, version, 1, 5)).toBe(false);
    expect(view.focused).toBe(0);
  });
});

describe("putting back a whole block", () => {
  it.each([
    { change: "added", version: doc(p("a"), p("c")), current: doc(p("a"), p("b"), p("c")), row: 1 },
    { change: "removed", version: doc(p("a"), p("b"), p("c")), current: doc(p("a"), p("c")), row: 1 },
    { change: "removed", version: doc(p("first"), p("b")), current: doc(p("b")), row: 0 },
    { change: "changed", version: doc(p("a"), p(["the ", footnote("n"), "cat"])), current: doc(p("a"), p("a dog")), row: 1 },
  ])("$change row $row", ({ change, version, current, row }) => {
    const view = viewOf(current);
    expect(alignDocuments(version, current)[row].change).toBe(change);
    expect(restoreWholeBlock(view, version, row)).toBe(true);
    expect(view.state.doc.eq(version)).toBe(true);
    expect(view.focused).toBe(1);
  });

  it("a same row changes nothing", () => {
    const view = viewOf(doc(p("a"), p("b")));
    expect(restoreWholeBlock(view, doc(p("a"), p("c")), 0)).toBe(false);
  });
});
