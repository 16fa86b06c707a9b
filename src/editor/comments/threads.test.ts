import { history, undo } from "prosemirror-history";
import type { Node as PMNode } from "prosemirror-model";
import { EditorState, NodeSelection, TextSelection, type Command } from "prosemirror-state";
import { describe, expect, it } from "vitest";
import { schema } from "../document/schema";
import { docWith, node, p } from "../document/testDocuments";
import {
  commentOnSelection, dropThread, markThreadResolved, replyInThread, threadAtCursor, threadSpans, threadsOf, type MessageSource,
} from "./threads";

const source: MessageSource = { writer: () => " Dana ", now: () => 36 ** 3, random: () => 0.5 };
const marked = (id: string) => schema.marks.comment.create({ thread: id });

// "one two three" with "two" (positions 5–8) the thread t1's words.
function start(comments: unknown[] = [{ id: "t1", messages: [{ by: "Ari", at: 1, text: "why?" }] }], words = true): EditorState {
  const content = words ? ["one ", schema.text("two", [marked("t1")]), " three"] : ["one  three"];
  const formula = schema.nodes.math_display.create({ tex: "x" });
  return EditorState.create({ doc: docWith({ comments }, p(content), formula), plugins: [history()] });
}

function run(state: EditorState, command: Command, from?: number, to?: number): { state: EditorState; applied: boolean; steps: number } {
  let s = from === undefined ? state : state.apply(state.tr.setSelection(TextSelection.create(state.doc, from, to ?? from)));
  let steps = 0;
  const applied = command(s, (tr) => {
    steps++;
    s = s.apply(tr);
  });
  return { state: s, applied, steps };
}

const undone = (state: EditorState) => {
  let s = state;
  undo(s, (tr) => (s = s.apply(tr)));
  return s.doc;
};

describe("threads", () => {
  const cases: { name: string; command: Command; from?: number; to?: number; threads: unknown; spans: Record<string, unknown> }[] = [
    {
      name: "add over the selection", command: commentOnSelection("  Look here ", source), from: 1, to: 4,
      threads: [{ id: "t1" }, { id: "c1000iiiii", messages: [{ by: "Dana", at: 36 ** 3, text: "Look here" }] }],
      spans: { t1: { from: 5, to: 8 }, c1000iiiii: { from: 1, to: 4 } },
    },
    {
      name: "reply", command: replyInThread("t1", " yes ", source),
      threads: [{ id: "t1", messages: [{ text: "why?" }, { by: "Dana", at: 36 ** 3, text: "yes" }] }], spans: { t1: { from: 5, to: 8 } },
    },
    { name: "resolve", command: markThreadResolved("t1", true), threads: [{ id: "t1", resolved: true }], spans: { t1: { from: 5, to: 8 } } },
    { name: "drop", command: dropThread("t1"), threads: [], spans: {} },
  ];
  it.each(cases)("$name: one transaction, one undo step", ({ command, from, to, threads, spans }) => {
    const before = start();
    const after = run(before, command, from, to);
    expect(after).toMatchObject({ applied: true, steps: 1 });
    expect(threadsOf(after.state.doc)).toMatchObject(threads as object);
    expect(threadSpans(after.state.doc)).toEqual(spans);
    expect(undone(after.state).eq(before.doc)).toBe(true);
  });

  it("reopens a resolved thread", () => {
    const after = run(start([{ id: "t1", messages: [], resolved: true }]), markThreadResolved("t1", false));
    expect(threadsOf(after.state.doc)).toEqual([{ id: "t1", messages: [], resolved: false }]);
  });

  const refused: { name: string; command: Command; from?: number; to?: number }[] = [
    { name: "a comment on an empty selection", command: commentOnSelection("note", source), from: 2 },
    { name: "a blank comment", command: commentOnSelection("  ", source), from: 1, to: 4 },
    { name: "a blank reply", command: replyInThread("t1", " \n") },
    { name: "a reply to no thread", command: replyInThread("t9", "yes") },
    { name: "resolving no thread", command: markThreadResolved("t9", true) },
    { name: "dropping no thread", command: dropThread("t9") },
  ];
  it.each(refused)("$name changes nothing", ({ command, from, to }) => {
    const before = start();
    const after = run(before, command, from, to);
    expect(after).toMatchObject({ applied: false, steps: 0 });
    expect(after.state.doc.eq(before.doc)).toBe(true);
  });

  it("starts no thread about a selected displayed formula, which cannot carry the mark", () => {
    const before = start();
    const selected = before.apply(before.tr.setSelection(NodeSelection.create(before.doc, before.doc.child(0).nodeSize)));
    expect(run(selected, commentOnSelection("note", source))).toMatchObject({ applied: false, steps: 0 });
  });

  it("drops a thread whose text was deleted, and only the thread", () => {
    const other = { id: "t2", messages: [] };
    const before = start([{ id: "t1", messages: [] }, other], false);
    const after = run(before, dropThread("t1"));
    expect(after.applied).toBe(true);
    expect(after.state.doc.attrs.comments).toEqual([other]);
    expect(after.state.doc.firstChild!.eq(before.doc.firstChild!)).toBe(true);
  });

  it("drops only its own mark where threads overlap", () => {
    const both = docWith({ comments: [{ id: "a", messages: [] }, { id: "b", messages: [] }] },
      p([schema.text("xy", [marked("a"), marked("b")])]));
    const after = run(EditorState.create({ doc: both }), dropThread("a"));
    expect(threadSpans(after.state.doc)).toEqual({ b: { from: 1, to: 3 } });
  });

  it("finds a thread's words in any block, nested ones too, after the document changed elsewhere", () => {
    const item = node("list_item", null, p([schema.text("deep", [marked("b")])]));
    const before = docWith({}, p("plain"), p(["a ", schema.text("b", [marked("a")])]), node("bullet_list", null, item), p([schema.text("z", [marked("a")])]));
    // "plain" 0–7, "a b" 7–12 (b at 10–11), the list 12–22 ("deep" at 15–19), "z" 22–25 (z at 23–24).
    expect(threadSpans(before)).toEqual({ a: { from: 10, to: 24 }, b: { from: 15, to: 19 } });
    const typed = EditorState.create({ doc: before }).apply(EditorState.create({ doc: before }).tr.insertText("xx", 1));
    expect(threadSpans(typed.doc)).toEqual({ a: { from: 12, to: 26 }, b: { from: 17, to: 21 } });
    const unmarked = typed.apply(typed.tr.removeMark(17, 21, schema.marks.comment));
    expect(threadSpans(unmarked.doc)).toEqual({ a: { from: 12, to: 26 } });
  });

  it("ignores entries without a text id when reading and keeps them when writing", () => {
    const odd = [{ id: 7, messages: [] }, "loose", null, { messages: [] }];
    const before = start([...odd, { id: "t1", messages: [{ text: "a" }, { by: "x" }] }]);
    expect(threadsOf(before.doc)).toEqual([{ id: "t1", messages: [{ by: "", at: 0, text: "a" }] }]);
    const after = run(before, markThreadResolved("t1", true));
    expect((after.state.doc.attrs.comments as unknown[]).slice(0, 4)).toEqual(odd);
    expect(run(before, replyInThread("7", "no")).applied).toBe(false);
  });

  // Positions in "one two three": "two" runs from 5 to 8.
  it.each([
    { at: 6, thread: "t1", where: "inside the word" },
    { at: 8, thread: "t1", where: "just after the word" },
    { at: 9, thread: null, where: "past the blank after it" },
    { at: 2, thread: null, where: "in unmarked words" },
  ])("threadAtCursor $where", ({ at, thread }) => {
    const s = start();
    expect(threadAtCursor(s.apply(s.tr.setSelection(TextSelection.create(s.doc as PMNode, at))))).toBe(thread);
  });
});
