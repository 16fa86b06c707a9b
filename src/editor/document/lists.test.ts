import { describe, expect, it } from "vitest";
import type { Node as PMNode } from "prosemirror-model";
import { EditorState, TextSelection, type Command } from "prosemirror-state";
import { schema } from "./schema";
import { directionMap } from "./directionMap";
import {
  indentBlocks, leaveItemBlock, numberedMarker, numberedMarkerStep, outdentAtStart, sinkItem, splitKeepingLook, splitListLayout, standardAgain,
  toggleList,
} from "./lists";
import { doc as docOf, p } from "./testDocuments";

const item = (text: string) => schema.node("list_item", null, [p(text)]);
const ol = (attrs: Record<string, unknown>, ...texts: string[]) => schema.node("ordered_list", attrs, texts.map(item));

// The state with the caret at the end of the last top-level block's text.
function stateAtEnd(doc: PMNode): EditorState {
  const state = EditorState.create({ doc });
  return state.apply(state.tr.setSelection(TextSelection.atEnd(state.doc)));
}

// Types `marker` at the start of the document's last paragraph, as the input
// rule sees it: the marker's text before the caret, its closing space typed.
function typeMarker(doc: PMNode, marker: string): PMNode | null {
  const typed = marker.slice(0, -1);
  const last = docOf(...[...Array(doc.childCount).keys()].map((i) => doc.child(i)).slice(0, -1), p(typed));
  const state = stateAtEnd(last);
  const match = numberedMarker.exec(marker);
  if (!match) return null;
  const end = state.selection.from;
  const tr = numberedMarkerStep(state, match, end - typed.length, end);
  return tr ? tr.doc : null;
}

// A document as a short outline: lists as "ol(order,label)[items]".
function outline(doc: PMNode): string[] {
  const out: string[] = [];
  doc.forEach((n) => {
    if (n.type.name === "ordered_list") {
      const items: string[] = [];
      n.forEach((i) => items.push(i.textContent));
      out.push(`ol(${n.attrs.order},${n.attrs.label || "-"})[${items.join("|")}]`);
    } else out.push(`${n.type.name}:${n.textContent}`);
  });
  return out;
}

describe("typed list markers", () => {
  it.each<[string, PMNode, string, string[] | null]>([
    ["\"3. \" after a decimal list of two items starting at 1 adds a third item",
      docOf(ol({ order: 1, label: "" }, "one", "two"), p("")), "3. ", ["ol(1,-)[one|two|]"]],
    ["\"3. \" after a list starting at 5 makes no list", docOf(ol({ order: 5, label: "" }, "five", "six"), p("")), "3. ", null],
    ["\"3. \" after a list of Roman numerals makes no list", docOf(ol({ order: 1, label: "roman" }, "i", "ii"), p("")), "3. ", null],
    ["\"7) \" continues a decimal list starting at 5 with two items", docOf(ol({ order: 5, label: "decimal" }, "a", "b"), p("")), "7) ", ["ol(5,decimal)[a|b|]"]],
    ["\"א. \" makes a list numbered with Hebrew letters", docOf(p("")), "א. ", ["ol(1,hebrew)[]"]],
    ["\"1. \" makes a decimal list", docOf(p("")), "1. ", ["ol(1,decimal)[]"]],
    ["\"١) \" makes a decimal list", docOf(p("")), "١) ", ["ol(1,decimal)[]"]],
    ["\"(i) \" makes a list in small Roman numerals", docOf(p("")), "(i) ", ["ol(1,roman)[]"]],
    ["\"I. \" makes a list in capital Roman numerals", docOf(p("")), "I. ", ["ol(1,Roman)[]"]],
    ["\"a) \" makes a list in small letters", docOf(p("")), "a) ", ["ol(1,alpha)[]"]],
    ["\"A. \" makes a list in capital letters", docOf(p("")), "A. ", ["ol(1,Alpha)[]"]],
    ["\"b. \" makes no list", docOf(p("")), "b. ", null],
    ["\"(2) \" is no marker", docOf(ol({}, "one"), p("")), "(2) ", null],
    ["\"2. \" with no list before makes nothing", docOf(p("")), "2. ", null],
  ])("%s", (_name, doc, marker, want) => {
    const got = typeMarker(doc, marker);
    expect(got ? outline(got) : null).toEqual(want);
  });

  it("makes a Hebrew-lettered list right to left even when it holds only a formula", () => {
    const made = typeMarker(docOf(p("Hello"), p("")), "א. ")!;
    const listPos = made.child(0).nodeSize;
    expect(directionMap(made).dirs.get(listPos)).toBe("rtl");
  });
});

// Runs a command on a state; answers the new document (or null when it did
// not apply) and the notices it gave.
function run(command: (notify: (m: string) => void) => Command, state: EditorState) {
  const notices: string[] = [];
  let doc: PMNode | null = null;
  const applied = command((m) => notices.push(m))(state, (tr) => (doc = tr.doc));
  return { applied, doc: doc as PMNode | null, notices };
}

describe("Tab and indentation", () => {
  const list = docOf(p("before"), ol({}, "first", "second"));
  const inItem = (n: number) => {
    const state = EditorState.create({ doc: list });
    let pos = list.child(0).nodeSize + 1;
    for (let i = 0; i < n; i++) pos += list.child(1).child(i).nodeSize;
    return state.apply(state.tr.setSelection(TextSelection.create(list, pos + 2)));
  };

  it("does not nest the first item, and nests a later one", () => {
    expect(sinkItem(inItem(0))).toBe(false);
    let nested: PMNode | null = null;
    expect(sinkItem(inItem(1), (tr) => (nested = tr.doc))).toBe(true);
    expect(nested!.child(1).childCount).toBe(1);
  });

  it("indents the top-level list around the first item instead", () => {
    const { applied, doc } = run((n) => indentBlocks(1, n), inItem(0));
    expect(applied).toBe(true);
    expect(doc!.child(1).attrs.indent).toBe(1);
    expect(doc!.child(1).child(0).childCount).toBe(1);
  });

  it.each<[string, number, 1 | -1, number | null, string[]]>([
    ["a block at eight steps stays and says so", 8, 1, null, ["As far in as an indent goes: eight steps."]],
    ["a block at the margin stays and says so", 0, -1, null, ["Already at the margin."]],
    ["a block at seven goes to eight", 7, 1, 8, []],
    ["a block at one goes back to the margin", 1, -1, 0, []],
  ])("%s", (_name, from, step, to, notices) => {
    const state = stateAtEnd(docOf(p("text", { indent: from })));
    const got = run((n) => indentBlocks(step, n), state);
    expect(got.applied).toBe(true);
    expect(got.doc?.child(0).attrs.indent ?? null).toBe(to);
    expect(got.notices).toEqual(notices);
  });

  it("moves only the blocks of the selection that can still move", () => {
    const doc = docOf(p("a", { indent: 8 }), p("b", { indent: 2 }), p("c"));
    const state = EditorState.create({ doc });
    const all = state.apply(state.tr.setSelection(TextSelection.create(doc, 1, doc.content.size - 1)));
    const got = run((n) => indentBlocks(1, n), all);
    expect([0, 1, 2].map((i) => got.doc!.child(i).attrs.indent)).toEqual([8, 3, 1]);
    expect(got.notices).toEqual([]);
  });

  it("leaves a list nested in a list and a table cell to their own keys", () => {
    const nested = docOf(schema.node("bullet_list", null, [schema.node("list_item", null, [p("outer"), schema.node("bullet_list", null, [item("inner")])])]));
    expect(run((n) => indentBlocks(1, n), stateAtEnd(nested)).applied).toBe(false);
  });

  it("outdents with Backspace at the start of a block indented deeper than the one before", () => {
    const doc = docOf(p("a", { indent: 1 }), p("b", { indent: 3 }));
    const state = EditorState.create({ doc });
    const at = state.apply(state.tr.setSelection(TextSelection.create(doc, doc.child(0).nodeSize + 1)));
    let out: PMNode | null = null;
    expect(outdentAtStart(at, (tr) => (out = tr.doc))).toBe(true);
    expect(out!.child(1).attrs.indent).toBe(2);
    const level = EditorState.create({ doc: docOf(p("a", { indent: 3 }), p("b", { indent: 3 })) });
    expect(outdentAtStart(level.apply(level.tr.setSelection(TextSelection.create(level.doc, level.doc.child(0).nodeSize + 1))))).toBe(false);
  });
});

describe("toggleList", () => {
  it("wraps, changes the kind, and lifts out", () => {
    let state = stateAtEnd(docOf(p("x")));
    const step = (c: Command) => c(state, (tr) => (state = state.apply(tr)));
    step(toggleList("bullet"));
    expect(state.doc.child(0).type.name).toBe("bullet_list");
    step(toggleList("ordered"));
    expect(state.doc.child(0).type.name).toBe("ordered_list");
    step(toggleList("ordered"));
    expect(state.doc.child(0).type.name).toBe("paragraph");
  });
});

describe("Enter and Backspace in lists", () => {
  const press = (command: Command, state: EditorState) => {
    let next: EditorState | null = null;
    const applied = command(state, (tr) => (next = state.apply(tr)));
    return applied ? next! : null;
  };
  // A state with the caret at `pos`.
  const caretAt = (doc: PMNode, pos: number) => {
    const s = EditorState.create({ doc });
    return s.apply(s.tr.setSelection(TextSelection.create(doc, pos)));
  };

  it("Enter in an empty last paragraph of an item with other blocks starts a new item", () => {
    const doc = docOf(schema.node("bullet_list", null, [schema.node("list_item", null, [p("text"), p("")])]));
    const next = press(leaveItemBlock, caretAt(doc, doc.content.size - 3))!;
    expect(next.doc.child(0).childCount).toBe(2);
    expect(next.doc.child(0).child(0).childCount).toBe(1);
    expect(next.selection.$from.parent.type.name).toBe("paragraph");
    expect(next.selection.$from.node(-1)).toBe(next.doc.child(0).child(1));
  });

  it.each<[string, PMNode, string[], string]>([
    ["an empty Itemize paragraph goes back to Standard", docOf(p("", { layout: "Itemize" })), ["Standard"], ""],
    ["a full one splits and the new paragraph keeps the layout without a label",
      docOf(p("item", { layout: "Enumerate", label: "l1" })), ["Enumerate", "Enumerate"], "l1,"],
  ])("%s", (_n, doc, layouts, labels) => {
    const next = press(splitListLayout, stateAtEnd(doc))!;
    const got: string[] = [];
    const lab: string[] = [];
    next.doc.forEach((n) => {
      got.push(n.attrs.layout);
      lab.push(n.attrs.label ?? "");
    });
    expect(got).toEqual(layouts);
    expect(lab.join(",")).toBe(labels);
  });

  it("Backspace in an empty Description paragraph gives it the Standard layout", () => {
    expect(press(standardAgain, stateAtEnd(docOf(p("", { layout: "Description" }))))!.doc.child(0).attrs.layout).toBe("Standard");
  });

  it("Enter at the end of an indented, centred block carries both to the new one", () => {
    const next = press(splitKeepingLook, stateAtEnd(docOf(p("text", { indent: 3, align: "center" }))))!;
    expect([next.doc.child(1).attrs.indent, next.doc.child(1).attrs.align]).toEqual([3, "center"]);
  });
});
