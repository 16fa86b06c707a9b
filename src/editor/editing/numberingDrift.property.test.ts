// The counters follow a change without counting the whole document when the
// change cannot reach a number. Whatever the sequence of edits, the numbers
// they keep must be those a full count of the same document gives.
import { describe, expect, it } from "vitest";
import fc from "fast-check";
import { Fragment, Slice, type Node as PMNode } from "prosemirror-model";
import { EditorState, TextSelection, type Transaction } from "prosemirror-state";
import { history, undo, redo } from "prosemirror-history";
import type { DecorationSet } from "prosemirror-view";
import { schema } from "../document/schema";
import { countNumbers, lostReferences, zeroCounters } from "../document/numbering";
import { counterDecorations, countersKey, countersPlugin } from "./numberingPlugins";

const n = schema.nodes;
const text = (t: string) => schema.text(t);

/// The kinds of block an edit may insert, each a small stand-in of what a
/// document holds around its numbers.
const blockKinds = ["para", "title", "listed", "heading", "section", "equation", "figure", "footnote", "ref", "theorem", "setcounter", "appendix", "contents"] as const;
type BlockKind = (typeof blockKinds)[number];

function block(kind: BlockKind, k: number): PMNode {
  switch (kind) {
    case "para":
      return n.paragraph.create(null, text(`words ${k}`));
    case "title":
      return n.paragraph.create({ layout: "Title" }, text(`A title ${k}`));
    case "listed":
      return n.bullet_list.create(null, n.list_item.create(null, n.paragraph.create(null, [text(`item ${k} `), n.footnote.create(null, text("in a list"))])));
    case "heading":
      return n.heading.create({ level: 2, label: k % 2 ? `sec:${k % 3}` : null }, text(`Heading ${k}`));
    case "section":
      return n.heading.create({ level: 3 }, text(`Sub ${k}`));
    case "equation":
      return n.math_display.create({ tex: k % 2 ? "a\\\\b" : "x", numbered: k % 3 !== 0, label: `eq:${k % 3}` });
    case "figure":
      return n.figure.create({ label: `fig:${k % 3}`, numbered: k % 4 !== 0 }, n.caption.create(null, text(`Caption ${k}`)));
    case "footnote":
      return n.paragraph.create(null, [text("note "), n.footnote.create(null, text(`foot ${k}`)), text(" after")]);
    case "ref":
      return n.paragraph.create(null, [text("see "), n.ref.create({ target: [`sec:${k % 3}`, `eq:${k % 3}`, `fig:${k % 3}`][k % 3] }), text(" there")]);
    case "theorem":
      return n.paragraph.create({ layout: k % 2 ? "Theorem" : "Lemma" }, text(`claim ${k}`));
    case "setcounter":
      return n.setcounter.create({ counter: ["section", "equation", "figure", "footnote"][k % 4], value: k % 7 });
    case "appendix":
      return n.appendix.create();
    case "contents":
      return n.contents.create({ of: k % 2 ? "figures" : "sections" });
  }
}

type Edit =
  | { op: "insert"; kind: BlockKind; at: number; k: number }
  | { op: "paste"; kinds: BlockKind[]; at: number; k: number }
  | { op: "delete"; at: number }
  | { op: "type"; at: number; letter: string }
  | { op: "erase"; at: number }
  | { op: "cut"; at: number }
  | { op: "enter"; at: number }
  | { op: "join"; at: number }
  | { op: "retype"; at: number; to: "para" | "heading" | "theorem" }
  | { op: "mark"; at: number }
  | { op: "attrs"; at: number; k: number }
  | { op: "typeIn"; block: number; nth: number; offset: number; letter: string }
  | { op: "undo" }
  | { op: "redo" };

const kind = fc.constantFrom(...blockKinds);
const at = fc.nat(10_000);
const edit: fc.Arbitrary<Edit> = fc.oneof(
  fc.record({ op: fc.constant("insert" as const), kind, at, k: fc.nat(20) }),
  fc.record({ op: fc.constant("paste" as const), kinds: fc.array(kind, { minLength: 1, maxLength: 3 }), at, k: fc.nat(20) }),
  fc.record({ op: fc.constant("delete" as const), at }),
  fc.record({ op: fc.constant("type" as const), at, letter: fc.constantFrom("x", " ", "ש") }),
  fc.record({ op: fc.constant("erase" as const), at }),
  fc.record({ op: fc.constant("cut" as const), at }),
  fc.record({ op: fc.constant("enter" as const), at }),
  fc.record({ op: fc.constant("join" as const), at }),
  fc.record({ op: fc.constant("retype" as const), at, to: fc.constantFrom("para" as const, "heading" as const, "theorem" as const) }),
  fc.record({ op: fc.constant("mark" as const), at }),
  fc.record({ op: fc.constant("attrs" as const), at, k: fc.nat(20) }),
  fc.constant({ op: "undo" as const }),
  fc.constant({ op: "redo" as const }),
);

// The positions inside text blocks, where a caret can stand.
function caretPlaces(doc: PMNode): number[] {
  const out: number[] = [];
  doc.descendants((node, pos) => {
    if (!node.inlineContent) return true;
    for (let i = 0; i <= node.content.size; i++) out.push(pos + 1 + i);
    return true;
  });
  return out;
}

const pick = <T>(list: readonly T[], i: number): T | undefined => (list.length ? list[i % list.length] : undefined);

// The transaction an edit makes on a state, or null where it cannot apply.
function transaction(state: EditorState, e: Edit): Transaction | null {
  const { doc } = state;
  const tr = state.tr;
  const topStarts: number[] = [];
  doc.forEach((_node, offset) => topStarts.push(offset));
  const boundary = (i: number) => (topStarts.length ? [...topStarts, doc.content.size][i % (topStarts.length + 1)] : 0);
  switch (e.op) {
    case "insert":
      return tr.insert(boundary(e.at), block(e.kind, e.k));
    case "paste": {
      const caret = pick(caretPlaces(doc), e.at);
      if (caret === undefined) return null;
      const content = Fragment.from(e.kinds.map((kd, i) => block(kd, e.k + i)));
      // A paste of whole blocks into the middle of a paragraph, as the clipboard brings it.
      return tr.setSelection(TextSelection.create(doc, caret)).replaceSelection(new Slice(content, 0, 0));
    }
    case "delete": {
      if (doc.childCount < 2) return null;
      const i = e.at % doc.childCount;
      return tr.delete(topStarts[i], topStarts[i] + doc.child(i).nodeSize);
    }
    case "type": {
      const caret = pick(caretPlaces(doc), e.at);
      return caret === undefined ? null : tr.insertText(e.letter, caret);
    }
    case "erase": {
      const caret = pick(caretPlaces(doc), e.at);
      if (caret === undefined || doc.resolve(caret).parentOffset === 0) return null;
      return tr.delete(caret - 1, caret);
    }
    case "cut": {
      // The text from the block's start to the caret goes, with what it holds.
      const caret = pick(caretPlaces(doc), e.at);
      if (caret === undefined) return null;
      const start = doc.resolve(caret).start();
      return start === caret ? null : tr.delete(start, caret);
    }
    case "enter": {
      const caret = pick(caretPlaces(doc), e.at);
      if (caret === undefined) return null;
      const $c = doc.resolve(caret);
      if ($c.depth !== 1) return null;
      return tr.split(caret);
    }
    case "join": {
      const i = e.at % Math.max(1, doc.childCount);
      if (i === 0 || !doc.child(i).isTextblock || !doc.child(i - 1).isTextblock) return null;
      // Backspace at the start of a block: its text joins the one before.
      const start = topStarts[i];
      const joined = tr.delete(start - 1, start + 1);
      return joined.docChanged ? joined : null;
    }
    case "retype": {
      const blocks = topStarts.filter((p) => doc.nodeAt(p)!.isTextblock);
      const p = pick(blocks, e.at);
      if (p === undefined) return null;
      if (e.to === "heading") return tr.setBlockType(p + 1, p + 1, n.heading, { level: 2 });
      return tr.setBlockType(p + 1, p + 1, n.paragraph, { layout: e.to === "theorem" ? "Theorem" : "Standard" });
    }
    case "mark": {
      const caret = pick(caretPlaces(doc), e.at);
      if (caret === undefined) return null;
      const $c = doc.resolve(caret);
      const from = $c.start();
      const to = $c.end();
      return from === to ? null : tr.addMark(from, to, schema.marks.strong.create());
    }
    case "attrs": {
      const found: { pos: number; node: PMNode }[] = [];
      doc.descendants((node, pos) => {
        if (["math_display", "figure", "heading", "setcounter"].includes(node.type.name)) found.push({ pos, node });
        return true;
      });
      const target = pick(found, e.at);
      if (!target) return null;
      const { node, pos } = target;
      const change: Record<string, unknown> =
        node.type.name === "setcounter" ? { value: e.k }
          : node.type.name === "heading" ? { level: 1 + (e.k % 4), label: e.k % 2 ? `sec:${e.k % 3}` : null }
          : e.k % 2 ? { numbered: !node.attrs.numbered } : { label: `${node.type.name === "figure" ? "fig" : "eq"}:${e.k % 3}` };
      return tr.setNodeMarkup(pos, undefined, { ...node.attrs, ...change });
    }
    case "typeIn": {
      // The nth text block within top-level block `block` (the block itself first).
      const start = topStarts[e.block];
      if (start === undefined) return null;
      const inside: number[] = [];
      doc.nodesBetween(start, start + doc.child(e.block).nodeSize, (node, pos) => {
        if (node.inlineContent) inside.push(pos + 1);
        return true;
      });
      const from = inside[e.nth];
      return from === undefined ? null : tr.insertText(e.letter, from + e.offset);
    }
    case "undo":
    case "redo": {
      let made: Transaction | null = null;
      (e.op === "undo" ? undo : redo)(state, (t) => (made = t));
      return made;
    }
  }
}

// What a set of decorations draws, in an order that does not depend on how it was built.
function drawnDecorations(set: DecorationSet): string[] {
  return set
    .find()
    .map((d) => {
      const attrs = (d as unknown as { type: { attrs: unknown } }).type.attrs;
      return JSON.stringify([d.from, d.to, attrs, d.spec]);
    })
    .sort();
}

function numbersOf(state: EditorState) {
  const { counters } = countersKey.getState(state)!;
  return {
    entries: counters.entries,
    byPos: [...counters.byPos],
    byLabel: [...counters.byLabel],
    unnumberedLabels: [...counters.unnumberedLabels].sort(),
    unresolved: counters.unresolved,
    end: counters.end,
  };
}

function recounted(state: EditorState, before: EditorState) {
  const kept = countersKey.getState(state)!;
  const counters = countNumbers(state.doc, kept.counters.from);
  return {
    lost: lostReferences(state.doc, countersKey.getState(before)!.counters, counters),
    numbers: {
      entries: counters.entries,
      byPos: [...counters.byPos],
      byLabel: [...counters.byLabel],
      unnumberedLabels: [...counters.unnumberedLabels].sort(),
      unresolved: counters.unresolved,
      end: counters.end,
    },
    decorations: drawnDecorations(counterDecorations(state.doc, counters, kept.pages)),
  };
}

const startDoc = () =>
  n.doc.create(null, [
    n.heading.create({ level: 2, label: "sec:0" }, text("Start")),
    n.paragraph.create(null, text("plain words here")),
    n.math_display.create({ tex: "x", numbered: true, label: "eq:0" }),
    n.paragraph.create(null, text("more words")),
  ]);

describe("the counters kept through a sequence of edits", () => {
  it("are those a full count gives, after every edit", () => {
    fc.assert(
      fc.property(fc.array(edit, { minLength: 1, maxLength: 25 }), (edits) => {
        let state = EditorState.create({ doc: startDoc(), plugins: [history(), countersPlugin(zeroCounters())] });
        for (const e of edits) {
          const tr = transaction(state, e);
          if (!tr) continue;
          const before = state;
          state = state.apply(tr);
          // A transaction that changes nothing (a mark over text that has
          // it already) is no edit: the counters stay the very same, "lost"
          // included, so a notice once given is not given again.
          if (!tr.docChanged) {
            expect(countersKey.getState(state), JSON.stringify(e)).toBe(countersKey.getState(before));
            continue;
          }
          const full = recounted(state, before);
          expect(countersKey.getState(state)!.counters.lost, JSON.stringify(e)).toBe(full.lost);
          expect(numbersOf(state), JSON.stringify(e)).toEqual(full.numbers);
          expect(drawnDecorations(countersKey.getState(state)!.decorations), JSON.stringify(e)).toEqual(full.decorations);
        }
      }),
      { numRuns: 300 },
    );
  }, 120_000);

  it("keep the same state object only when nothing counted could move", () => {
    // A letter typed in a plain paragraph far from anything numbered keeps
    // the counters by mapping; one typed in a heading keeps the numbers too
    // (no text moves a number), with the heading's text read anew.
    let state = EditorState.create({ doc: startDoc(), plugins: [history(), countersPlugin(zeroCounters())] });
    state = state.apply(state.tr.insert(state.doc.content.size, [n.paragraph.create(null, text("far")), n.paragraph.create(null, text("away"))]));
    const before = countersKey.getState(state)!.counters;
    const far = state.doc.content.size - 3;
    const typed = state.apply(state.tr.insertText("x", far));
    expect(countersKey.getState(typed)!.counters.from).toBe(before.from);
    expect(countersKey.getState(typed)!.counters.entries).not.toBe(before.entries);
    expect(countersKey.getState(typed)!.counters.end).toBe(before.end);
    const inHeading = state.apply(state.tr.insertText("x", 3));
    expect(countersKey.getState(inHeading)!.counters.end).toBe(before.end);
    expect(countersKey.getState(inHeading)!.counters.entries[0].text).toBe("Stxart");
    expect(countersKey.getState(inHeading)!.counters.byLabel.get("sec:0")!.text).toBe("Stxart");
    // A float numbered only while its caption holds text: its first letter counts anew.
    const uncaptioned = n.figure.create({ captioned: false }, n.caption.create());
    const withFloat = state.apply(state.tr.insert(state.doc.content.size, uncaptioned));
    const captionAt = withFloat.doc.content.size - 2;
    const captioned = withFloat.apply(withFloat.tr.insertText("A", captionAt));
    expect(countersKey.getState(withFloat)!.counters.entries.some((e) => e.kind === "figure")).toBe(false);
    expect(countersKey.getState(captioned)!.counters.entries.find((e) => e.kind === "figure")?.number).toBe("1");
  });
});

describe("the counters kept through named sequences of edits", () => {
  // The counted things stand apart, with plain paragraphs between them, so
  // that a change beside one of them is not counted anew for its neighbour.
  const plain = (k: number) => block("para", k);
  const spaced = () =>
    n.doc.create(null, [
      n.heading.create({ level: 2, label: "sec:0" }, text("Start")),
      plain(1), plain(2), plain(3),
      n.math_display.create({ tex: "x", numbered: true, label: "eq:0" }),
      plain(5), plain(6), plain(7),
      n.heading.create({ level: 2 }, text("End")),
      plain(9), plain(10),
    ]);
  const insert = (kind: BlockKind, at: number, k = 1): Edit => ({ op: "insert", kind, at, k });
  const remove = (at: number): Edit => ({ op: "delete", at });
  const typeIn = (block: number, nth = 0, offset = 1, letter = "x"): Edit => ({ op: "typeIn", block, nth, offset, letter });
  const undoing: Edit = { op: "undo" };
  // Each row: its edits (top-level blocks counted from 0 in the document as
  // the edit finds it), and the numbers shown at the end as LaTeX would
  // print them (kind and number, in document order).
  const sequences: { name: string; edits: Edit[]; shows: string }[] = [
    { name: "a heading inserted, a section at the end, the first heading deleted, both undone",
      edits: [insert("heading", 2), insert("section", 12), remove(0), undoing, undoing],
      shows: "heading 1, heading 2, equation 1, heading 3" },
    { name: "letters typed into a heading, a plain paragraph and a formula's neighbour",
      edits: [typeIn(0, 0, 2), typeIn(2, 0, 3), typeIn(5, 0, 0, "ש"), typeIn(8, 0, 1), undoing],
      shows: "heading 1, equation 1, heading 2" },
    { name: "an equation of two numbered rows inserted, the first deleted, undone",
      edits: [insert("equation", 6, 1), remove(4), undoing],
      shows: "heading 1, equation 1, equation 2, heading 2" },
    { name: "a figure and a footnote inserted among plain paragraphs, typed into, the figure deleted",
      edits: [insert("figure", 2, 1), insert("footnote", 7), typeIn(2, 0, 2), typeIn(7, 1, 1), remove(2)],
      shows: "heading 1, equation 1, footnote 1, heading 2" },
    { name: "setcounter of the equations among plain paragraphs, then its value changed",
      edits: [insert("setcounter", 3, 1), { op: "attrs", at: 1, k: 9 }],
      shows: "heading 1, equation 10, heading 2" },
    { name: "an appendix among plain paragraphs letters the heading after it",
      edits: [insert("appendix", 6), typeIn(9, 0, 1)],
      shows: "heading 1, equation 1, heading A" },
    { name: "an appendix inserted and deleted again",
      edits: [insert("appendix", 2), typeIn(0, 0, 1), remove(2)],
      shows: "heading 1, equation 1, heading 2" },
    { name: "a contents list and a reference show the heading's text typed into",
      edits: [insert("contents", 2, 0), insert("ref", 2, 0), typeIn(0, 0, 2), typeIn(0, 0, 0, "ש"), { op: "erase", at: 3 }],
      shows: "heading 1, equation 1, heading 2" },
    { name: "a theorem typed into, a footnote in a list typed into, the list undone",
      edits: [insert("theorem", 2, 1), typeIn(2, 0, 2), insert("listed", 7), typeIn(7, 1, 1), undoing, undoing],
      shows: "heading 1, reasoning 1, equation 1, heading 2" },
  ];
  it.each(sequences)("$name", ({ edits, shows }) => {
    let state = EditorState.create({ doc: spaced(), plugins: [history(), countersPlugin(zeroCounters())] });
    edits.forEach((e, i) => {
      const tr = transaction(state, e);
      expect(tr, JSON.stringify(e)).not.toBeNull();
      const before = state;
      // Each edit an undo step of its own.
      state = state.apply(tr!.setTime((i + 1) * 10_000));
      const full = recounted(state, before);
      expect(numbersOf(state), JSON.stringify(e)).toEqual(full.numbers);
      expect(drawnDecorations(countersKey.getState(state)!.decorations), JSON.stringify(e)).toEqual(full.decorations);
    });
    const entries = countersKey.getState(state)!.counters.entries.filter((x) => x.number !== null);
    expect(entries.map((x) => `${x.kind} ${x.number}`).join(", ")).toBe(shows);
  });
});
