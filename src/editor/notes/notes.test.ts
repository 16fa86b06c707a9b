import { describe, expect, it } from "vitest";
import { EditorState, NodeSelection, Plugin, TextSelection } from "prosemirror-state";
import { Fragment, Slice, type Node as PMNode } from "prosemirror-model";
import { history, undo } from "prosemirror-history";
import { schema } from "../document/schema";
import { doc, heading, node, p } from "../document/testDocuments";
import { anchorOf, defaultSide, newNoteId, noteLabel, notesOf, railRoom, stackCards, widthOf } from "./noteModel";
import { renewPastedIds, strayReferences } from "./noteIds";
import { insertNote, leavingPlace, removeNoteAt, selectNoteBeside } from "./noteCommands";

const noted = (id: string, text: string) => schema.text(text, [schema.marks.noted.create({ note: id })]);
const point = (id: string) => schema.nodes.note_point.create({ note: id });
const note = (id: string | null, text = "remark", attrs = {}) => node("note", { id, ...attrs }, p(text));

// A state whose appended changes are the notes' own (the plugin's appendTransaction alone).
function stateOf(d: PMNode): EditorState {
  return EditorState.create({ doc: d, plugins: [history(), new Plugin({ appendTransaction: (trs, _o, s) => strayReferences(trs, s) })] });
}

// The note ids that marks, points and notes of `d` carry, each in document order.
function refs(d: PMNode) {
  const out = { notes: [] as string[], marks: [] as string[], points: [] as string[] };
  d.descendants((n) => {
    if (n.type.name === "note" && n.attrs.id) out.notes.push(n.attrs.id);
    if (n.type.name === "note_point") out.points.push(n.attrs.note);
    if (n.isText) for (const m of n.marks) if (m.type.name === "noted") out.marks.push(m.attrs.note);
    return true;
  });
  return out;
}

describe("note ids", () => {
  it("are n, the time in base 36 and four random base-36 characters", () => {
    const seq = [0, 0.5, 0.99, 0.1];
    let i = 0;
    expect(newNoteId(1_700_000_000_000, () => seq[i++])).toBe(`n${(1_700_000_000_000).toString(36)}0iz3`);
    expect(newNoteId()).toMatch(/^n[0-9a-z]+[0-9a-z]{4}$/);
  });
});

describe("anchors and labels", () => {
  const cases: { name: string; d: PMNode; label: string; kind: string }[] = [
    { name: "words", d: doc(note("a"), p(["See ", noted("a", "the  quick\nfox"), " run"])), label: "On “the quick fox”", kind: "words" },
    { name: "long words are cut to 24 and an ellipsis", d: doc(note("a"), p([noted("a", "abcdefghijklmnopqrstuvwxyz0")])), label: "On “abcdefghijklmnopqrstuvwx…”", kind: "words" },
    { name: "26 characters stay whole", d: doc(note("a"), p([noted("a", "abcdefghijklmnopqrstuvwxyz")])), label: "On “abcdefghijklmnopqrstuvwxyz”", kind: "words" },
    { name: "a point", d: doc(note("a"), p(["x", point("a"), "y"])), label: "At this place", kind: "point" },
    { name: "an id without marks or point is a block note", d: doc(note("a"), heading(2, "Title")), label: "On this heading", kind: "block" },
    { name: "a block note on a paragraph", d: doc(note(null), p("x")), label: "On this paragraph", kind: "block" },
    { name: "a note at the end", d: doc(p("x"), note(null)), label: "At the end of the document", kind: "block" },
  ];
  for (const c of cases) {
    it(c.name, () => {
      const pos = notesOf(c.d)[0].pos;
      const a = anchorOf(c.d, pos);
      expect(a.kind).toBe(c.kind);
      expect(noteLabel(a)).toBe(c.label);
    });
  }
  it("finds each note's place and anchor among blocks without notes, after an edit too", () => {
    // Plain blocks before, between and after; the words of one note in two blocks.
    const d = doc(p("plain"), note("a"), p(["x ", noted("a", "one")]), p("between"), p([noted("a", "two"), " y", point("b")]), note("b"), p("after"));
    const placed = (x: PMNode) => notesOf(x).map((n) => ({ pos: n.pos, ...n.anchor, block: undefined }));
    const at = (x: PMNode, i: number) => { let pos = 0; for (let k = 0; k < i; k++) pos += x.child(k).nodeSize; return pos; };
    const expected = (x: PMNode) => [
      { pos: at(x, 1), kind: "words", from: at(x, 2) + 3, to: at(x, 4) + 4, text: "onetwo", block: undefined },
      { pos: at(x, 5), kind: "point", from: at(x, 4) + 6, block: undefined },
    ];
    expect(placed(d)).toEqual(expected(d));
    // A letter typed in the first block moves every place after it.
    const typed = d.replace(2, 2, new Slice(Fragment.from(schema.text("zz")), 0, 0));
    expect(placed(typed)).toEqual(expected(typed));
  });
  it("words marked in two pieces run from the first to the last", () => {
    const d = doc(note("a"), p([noted("a", "one"), " two ", noted("a", "three")]));
    const a = anchorOf(d, 0);
    expect(a.kind === "words" && d.textBetween(a.from, a.to)).toBe("one two three");
  });
});

describe("sides, rails and stacking", () => {
  it.each([
    ["auto", false, "right"],
    ["auto", true, "left"],
    ["left", false, "left"],
    ["right", true, "right"],
  ] as const)("setting %s on a page right-to-left %s puts cards %s", (setting, rtl, side) => expect(defaultSide(setting, rtl)).toBe(side));

  it.each([
    ["one rail, room to spare", 1400, 794, 1, 308],
    ["one rail, just 228", 1022, 794, 1, 228],
    ["one rail, 227 is tucked", 1021, 794, 1, null],
    ["two rails share the room", 1400, 794, 2, 303],
    ["two rails, too little each", 1200, 794, 2, null],
    ["no rails take no room", 800, 794, 0, 0],
  ] as const)("%s", (_n, pane, page, rails, room) => expect(railRoom(pane, page, rails)).toBe(room));

  it("stacks cards on one side 10 pixels apart, each side on its own", () => {
    const tops = stackCards([
      { side: "right", anchorTop: 100, offset: 0, height: 60 },
      { side: "right", anchorTop: 100, offset: 0, height: 40 },
      { side: "left", anchorTop: 100, offset: 0, height: 40 },
      { side: "right", anchorTop: 400, offset: 20, height: 40 },
      { side: "left", anchorTop: 120, offset: -60, height: 10 },
    ]);
    expect(tops).toEqual([90, 160, 90, 410, 140]);
  });

  it("keeps a card over the page between 160 and 560 wide", () => {
    expect([widthOf(null, false), widthOf(100, true), widthOf(900, true), widthOf(300, true), widthOf(-5, true)]).toEqual([280, 160, 560, 300, 280]);
  });
});

describe("pasted notes", () => {
  const fresh = () => {
    let n = 0;
    return () => `nnew${n++}`;
  };
  it("gives a pasted note whose id exists a new id, and its marks and point too", () => {
    const d = doc(note("a"), p([noted("a", "words")]), note("b"), p(["x", point("b")]));
    const pasted = new Slice(doc(note("a"), p([noted("a", "words")]), note("b"), p([point("b")]), note("c"), p([noted("c", "z")])).content, 0, 0);
    const out = renewPastedIds(pasted, d, fresh());
    expect(refs(out.content as unknown as PMNode)).toEqual({ notes: ["nnew0", "nnew1", "c"], marks: ["nnew0", "c"], points: ["nnew1"] });
  });
  it("keeps the ids of notes the document does not hold (a cut and paste)", () => {
    const d = doc(p("x"));
    const pasted = new Slice(doc(note("a"), p([noted("a", "w")])).content, 0, 0);
    expect(renewPastedIds(pasted, d, fresh())).toBe(pasted);
  });
});

describe("deleting notes and their words", () => {
  // "x" then the note's words, a point of another note, and a third note's words.
  const start = () => doc(note("a"), p(["x ", noted("a", "marked"), " y", point("a")]), note("b"), p([noted("b", "other")]));
  it("removing a note removes its marks and its point in the same step, and undo brings all back", () => {
    const s = stateOf(start());
    let removal = s.tr;
    removeNoteAt(0)(s, (tr) => (removal = tr));
    const { state } = s.applyTransaction(removal);
    expect(refs(state.doc)).toEqual({ notes: ["b"], marks: ["b"], points: [] });
    expect(state.doc.textContent).toBe("x marked yremarkother");
    let back = state;
    undo(back, (tr) => (back = back.apply(tr)));
    expect(refs(back.doc)).toEqual(refs(start()));
  });
  it("deleting a note's words removes nothing else", () => {
    const s = stateOf(start());
    const a = anchorOf(s.doc, 0);
    if (a.kind !== "words") throw new Error("words expected");
    const { state } = s.applyTransaction(s.tr.delete(a.from, a.to));
    expect(refs(state.doc)).toEqual({ notes: ["a", "b"], marks: ["b"], points: ["a"] });
    expect(anchorOf(state.doc, 0).kind).toBe("point");
  });
  it("moving a note (cut and paste in one change) keeps its marks", () => {
    const s = stateOf(start());
    const n = s.doc.nodeAt(0)!;
    const tr = s.tr.delete(0, n.nodeSize);
    tr.insert(tr.doc.content.size, n);
    const { state } = s.applyTransaction(tr);
    expect(refs(state.doc).marks).toEqual(["a", "b"]);
  });
});

describe("inserting a note", () => {
  const ids = () => "nfixed0000";
  it("marks selected words and puts the caret in the new card before their block", () => {
    const d = doc(p("first"), p("one two"));
    const s0 = EditorState.create({ doc: d });
    const s = s0.apply(s0.tr.setSelection(TextSelection.create(d, 12, 15)));
    let out = s;
    insertNote(ids)(s, (tr) => (out = s.apply(tr)));
    expect(out.doc.child(1).type.name).toBe("note");
    expect(out.doc.child(1).attrs.id).toBe("nfixed0000");
    expect(noteLabel(anchorOf(out.doc, 7))).toBe("On “two”");
    expect(out.selection.$from.parent.type.name).toBe("paragraph");
    expect(out.selection.$from.node(1).type.name).toBe("note");
    // Leaving the card puts the caret after "two", at the paragraph's end.
    expect(leavingPlace(out, 7)).toBe(out.doc.content.size - 1);
  });
  it("puts a point at an empty caret", () => {
    const d = doc(p("ab"));
    const s0 = EditorState.create({ doc: d });
    const s = s0.apply(s0.tr.setSelection(TextSelection.create(d, 2)));
    let out = s;
    insertNote(ids)(s, (tr) => (out = s.apply(tr)));
    expect(refs(out.doc)).toEqual({ notes: ["nfixed0000"], marks: [], points: ["nfixed0000"] });
    expect(noteLabel(anchorOf(out.doc, 0))).toBe("At this place");
  });
});

describe("Backspace and Delete beside a note", () => {
  // Positions: the note (0..10), "ab" with a point between a and b (10..15), a greyed note after it.
  const d = () => doc(note("a", "remark"), p(["a", point("a"), "b"]), note("g", "grey", { kind: "greyed" }), p("z"));
  const cases: { name: string; caret: number; dir: -1 | 1; selects: string | null }[] = [
    { name: "Backspace at a block's start after a note selects the note", caret: 11, dir: -1, selects: "note" },
    { name: "Backspace right after a point selects the point", caret: 13, dir: -1, selects: "note_point" },
    { name: "Delete right before a point selects the point", caret: 12, dir: 1, selects: "note_point" },
    { name: "Delete at a block's end before a greyed note does nothing of its own", caret: 14, dir: 1, selects: null },
    { name: "Backspace inside the words does nothing of its own", caret: 12, dir: -1, selects: null },
  ];
  for (const c of cases) {
    it(c.name, () => {
      const s = EditorState.create({ doc: d(), selection: TextSelection.create(d(), c.caret) });
      let out: EditorState | null = null;
      const done = selectNoteBeside(c.dir)(s, (tr) => (out = s.apply(tr)));
      expect(done).toBe(c.selects !== null);
      if (c.selects) {
        const sel = out!.selection;
        expect(sel instanceof NodeSelection && sel.node.type.name).toBe(c.selects);
      }
    });
  }
});
