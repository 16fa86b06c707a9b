// Bookmarks and links on editor states.
import { describe, expect, it } from "vitest";
import { EditorState, TextSelection, type Command } from "prosemirror-state";
import { schema } from "../document/schema";
import {
  bookmarkNumbers, bookmarksOf, bookmarksPlugin, clearBookmarks, goToBookmark, linkAt, removeLink, revealDuration, revealTarget, setBookmark, setLink,
} from ".";

const p = (text: string, marks: readonly import("prosemirror-model").Mark[] = []) => schema.nodes.paragraph.create(null, text ? schema.text(text, marks) : null);

function stateOf(...paras: import("prosemirror-model").Node[]): EditorState {
  return EditorState.create({ schema, doc: schema.nodes.doc.create(null, paras), plugins: [bookmarksPlugin()] });
}

const run = (state: EditorState, command: Command) => {
  let next = state;
  const ok = command(state, (tr) => {
    next = next.apply(tr);
  });
  return { ok, state: next };
};
const caret = (state: EditorState, pos: number) => state.apply(state.tr.setSelection(TextSelection.create(state.doc, pos)));

describe("bookmarks", () => {
  // "one" at 1–4, "two" at 6–9, "three" at 11–16.
  const three = () => stateOf(p("one"), p("two"), p("three"));

  it("set in a paragraph that already holds it is removed, elsewhere moved", () => {
    let s = run(caret(three(), 2), setBookmark(3)).state;
    expect(bookmarksOf(s).get(3)).toBe(2);
    s = run(caret(s, 3), setBookmark(3)).state;
    expect(bookmarkNumbers(s)).toEqual([]);
    s = run(caret(s, 2), setBookmark(3)).state;
    s = run(caret(s, 12), setBookmark(3)).state;
    expect(bookmarksOf(s).get(3)).toBe(12);
  });

  it("follow the text and are dropped with a deleted paragraph", () => {
    let s = run(caret(three(), 7), setBookmark(1)).state;
    s = run(caret(s, 13), setBookmark(2)).state;
    s = s.apply(s.tr.insertText("new ", 1));
    expect(bookmarksOf(s).get(1)).toBe(11);
    s = s.apply(s.tr.delete(9, 14));
    expect(bookmarkNumbers(s)).toEqual([2]);
  });

  it("remember in slot 0 where a jump started, and slot 0 goes back there", () => {
    let s = run(caret(three(), 12), setBookmark(2)).state;
    s = caret(s, 3);
    const jumped = run(s, goToBookmark(2));
    expect(jumped.ok).toBe(true);
    expect(jumped.state.selection.head).toBe(12);
    expect(bookmarksOf(jumped.state).get(0)).toBe(3);
    expect(run(jumped.state, goToBookmark(0)).state.selection.head).toBe(3);
    expect(run(s, goToBookmark(5)).ok).toBe(false);
  });

  it("clear only when one of 1–9 is set", () => {
    expect(run(three(), clearBookmarks).ok).toBe(false);
    const s = run(caret(three(), 2), setBookmark(9)).state;
    const cleared = run(s, clearBookmarks);
    expect(cleared.ok).toBe(true);
    expect(bookmarkNumbers(cleared.state)).toEqual([]);
  });
});

describe("links", () => {
  const link = (href: string) => [schema.marks.link.create({ href })];
  const linked = () =>
    stateOf(schema.nodes.paragraph.create(null, [
      schema.text("see "), schema.text("the ", link("https://a.org")), schema.text("site", [...link("https://a.org"), schema.marks.strong.create()]), schema.text(" now"),
    ]));

  it("linkAt spans the neighbouring pieces of one link, at a caret inside or at its start", () => {
    expect(linkAt(caret(linked(), 7))).toEqual({ href: "https://a.org", from: 5, to: 13 });
    expect(linkAt(caret(linked(), 5))).toEqual({ href: "https://a.org", from: 5, to: 13 });
    expect(linkAt(caret(linked(), 2))).toBeNull();
    const s = linked();
    expect(linkAt(s.apply(s.tr.setSelection(TextSelection.create(s.doc, 2, 9))))).toEqual({ href: "https://a.org", from: 2, to: 9 });
  });

  it("setLink replaces the link at the caret, and puts a typed address in with https:// in front", () => {
    const relinked = run(caret(linked(), 7), setLink("example.org")).state;
    expect(linkAt(caret(relinked, 7))).toEqual({ href: "https://example.org", from: 5, to: 13 });
    const inserted = run(caret(linked(), 2), setLink(" www.x.org "));
    expect(inserted.ok).toBe(true);
    const sel = inserted.state.selection;
    expect(inserted.state.doc.textBetween(sel.from, sel.to)).toBe("www.x.org");
    expect(linkAt(inserted.state)?.href).toBe("https://www.x.org");
    expect(run(caret(linked(), 7), setLink("  ")).ok).toBe(false);
  });

  it("removeLink takes the whole link off, marks of its own kept", () => {
    const { ok, state } = run(caret(linked(), 10), removeLink);
    expect(ok).toBe(true);
    expect(state.doc.rangeHasMark(0, state.doc.content.size, schema.marks.link)).toBe(false);
    expect(state.doc.rangeHasMark(9, 13, schema.marks.strong)).toBe(true);
    expect(run(caret(state, 10), removeLink).ok).toBe(false);
  });
});

describe("revealing", () => {
  const area = { top: 100, height: 600, scrollTop: 1000, scrollHeight: 50000 };
  it("leaves a place in view, and puts a far one 30 % below the top margin", () => {
    expect(revealTarget({ top: 300, bottom: 320 }, area, 0)).toBeNull();
    const target = revealTarget({ top: 20000, bottom: 20020 }, area, 0)!;
    const landed = 20000 - (target - area.scrollTop);
    expect(landed).toBeCloseTo(100 + 16 + 0.3 * (600 - 16));
    expect(revealTarget({ top: 1e6, bottom: 1e6 + 20 }, area, 0)).toBe(50000 - 600);
  });
  it("takes min(820, 300 + 0.22 × distance) ms", () => {
    expect(revealDuration(1000)).toBeCloseTo(520);
    expect(revealDuration(10000)).toBe(820);
  });
});
