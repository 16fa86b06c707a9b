// @vitest-environment jsdom
import { describe, expect, it } from "vitest";
import type { Node as PMNode } from "prosemirror-model";
import { EditorState, NodeSelection, TextSelection, type Command } from "prosemirror-state";
import { DOMParser as PMDOMParser } from "prosemirror-model";
import { schema } from "./schema";
import { insertBibliography, insertCitation, insertRef, replaceBibliography, setCiteStyle, setRefKind, toggleCitationKind } from "./referenceCommands";

const n = schema.nodes;
const text = (t: string) => schema.text(t);

function stateAt(doc: PMNode, pos: number, node = false): EditorState {
  const state = EditorState.create({ schema, doc });
  return state.apply(state.tr.setSelection(node ? NodeSelection.create(doc, pos) : TextSelection.create(doc, pos)));
}

/// Runs a command: null when it does not apply, else the new state.
function run(command: Command, state: EditorState): EditorState | null {
  let next: EditorState | null = null;
  const applies = command(state, (tr) => (next = state.apply(tr)));
  expect(command(state)).toBe(applies);
  return applies ? next : null;
}

const para = (...content: PMNode[]) => n.doc.create(null, [n.paragraph.create(null, content)]);

describe("citation commands", () => {
  it("insert a citation with its keys trimmed, and refuse one without keys", () => {
    const next = run(insertCitation(" halvek , brennick ,"), stateAt(para(text("ab")), 2))!;
    expect(next.doc.child(0).child(1).attrs).toEqual({ keys: "halvek,brennick", kind: "parenthetical" });
    expect(run(insertCitation(" , "), stateAt(para(text("ab")), 2))).toBeNull();
  });

  it("refuse a citation inside a program", () => {
    const doc = n.doc.create(null, [n.code_block.create(null, text("x = 1"))]);
    expect(run(insertCitation("k"), stateAt(doc, 2))).toBeNull();
  });

  it.each([
    ["just before the caret", 4, false],
    ["selected", 3, true],
  ])("switch the kind of a citation %s, back and forth", (_, pos, node) => {
    const doc = para(text("ab"), n.cite.create({ keys: "k" }), text("c"));
    const once = run(toggleCitationKind, stateAt(doc, pos, node))!;
    expect(once.doc.child(0).child(1).attrs.kind).toBe("textual");
    expect(run(toggleCitationKind, once)!.doc.child(0).child(1).attrs.kind).toBe("parenthetical");
  });

  it("do not apply away from a citation", () => {
    expect(run(toggleCitationKind, stateAt(para(text("abc")), 2))).toBeNull();
  });

  it("set the style only when it changes", () => {
    const state = stateAt(para(text("a")), 1);
    const next = run(setCiteStyle("authoryear"), state)!;
    expect(next.doc.attrs.citeStyle).toBe("authoryear");
    expect(run(setCiteStyle("authoryear"), next)).toBeNull();
  });
});

describe("the reference list", () => {
  it.each([
    ["after the last block, followed by an empty paragraph", [n.paragraph.create(null, text("end"))], ["paragraph", "bibliography", "paragraph"], 5],
    ["in place of a trailing empty paragraph", [n.paragraph.create(null, text("end")), n.paragraph.create()], ["paragraph", "bibliography"], 5],
  ])("goes %s", (_, blocks, types, at) => {
    const next = run(insertBibliography, stateAt(n.doc.create(null, blocks), 1))!;
    expect(next.doc.content.content.map((b) => b.type.name)).toEqual(types);
    expect(next.selection).toBeInstanceOf(NodeSelection);
    expect(next.selection.from).toBe(at);
  });

  it("is selected, not doubled, when there is one", () => {
    const doc = n.doc.create(null, [n.bibliography.create(null, text("@book{k}")), n.paragraph.create(null, text("x"))]);
    const next = run(insertBibliography, stateAt(doc, doc.content.size - 1))!;
    expect(next.doc.eq(doc)).toBe(true);
    expect((next.selection as NodeSelection).node.type.name).toBe("bibliography");
  });
});

describe("replacing the reference list's text", () => {
  const doc = n.doc.create(null, [
    n.paragraph.create(null, [n.cite.create({ keys: "old,other" }), text(" and "), n.cite.create({ keys: "old" })]),
    n.bibliography.create(null, text("@book{old, title={T}}")),
  ]);

  it("changes the renamed key in every citation in the same step", () => {
    const next = run(replaceBibliography("@book{new, title={T}}", { old: "new" }), stateAt(doc, 1))!;
    const keys: string[] = [];
    next.doc.descendants((node) => void (node.type.name === "cite" && keys.push(node.attrs.keys)));
    expect(keys).toEqual(["new,other", "new"]);
    expect(next.doc.child(1).textContent).toBe("@book{new, title={T}}");
  });

  it("does not apply when nothing changes, or without a reference list", () => {
    expect(run(replaceBibliography("@book{old, title={T}}"), stateAt(doc, 1))).toBeNull();
    expect(run(replaceBibliography("@book{x}"), stateAt(para(text("a")), 1))).toBeNull();
  });
});

describe("cross-reference commands", () => {
  it("insert a reference of the given kind, and refuse one without a target", () => {
    const next = run(insertRef(" eq:one ", "eqref"), stateAt(para(text("ab")), 2))!;
    expect(next.doc.child(0).child(1).attrs).toEqual({ target: "eq:one", kind: "eqref" });
    expect(run(insertRef("  "), stateAt(para(text("ab")), 2))).toBeNull();
  });

  it("change the kind of the reference before the caret, only when it differs", () => {
    const doc = para(text("a"), n.ref.create({ target: "x" }));
    const next = run(setRefKind("labelonly"), stateAt(doc, 3))!;
    expect(next.doc.child(0).child(1).attrs.kind).toBe("labelonly");
    expect(run(setRefKind("labelonly"), next)).toBeNull();
  });

  it("keep a label-only reference through the page's markup", () => {
    const el = document.createElement("div");
    el.innerHTML = '<p><span class="doc-ref" data-target="x" data-kind="labelonly"></span></p>';
    const doc = PMDOMParser.fromSchema(schema).parse(el);
    expect(doc.child(0).child(0).attrs.kind).toBe("labelonly");
  });
});
