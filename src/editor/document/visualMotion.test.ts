import { describe, expect, it } from "vitest";
import type { Node as PMNode } from "prosemirror-model";
import { EditorState, NodeSelection, TextSelection } from "prosemirror-state";
import { schema } from "./schema";
import { deleteWord, graphemeStep, visualArrow, wordStep } from "./visualMotion";
import { doc as docOf, p } from "./testDocuments";

const formula = () => schema.node("math_inline", { tex: "x" });
const footnote = (text: string) => schema.node("footnote", null, [schema.text(text)]);

function at(doc: PMNode, pos: number): EditorState {
  const state = EditorState.create({ doc });
  return state.apply(state.tr.setSelection(TextSelection.create(doc, pos)));
}

// The selection after a key: its head, or "node@pos" for a selected node; null when the key is left to the editor.
function press(state: EditorState, command: ReturnType<typeof visualArrow>): string | number | null {
  let next: EditorState | null = null;
  if (!command(state, (tr) => (next = state.apply(tr)))) return null;
  const sel = next!.selection;
  return sel instanceof NodeSelection ? `node@${sel.from}` : sel.head;
}

describe("steps through text", () => {
  it.each([
    ["a pointed letter is one grapheme", "שָׁל", 0, true, 3],
    ["back over a pointed letter", "שָׁל", 3, false, 0],
    ["no grapheme past the end", "ab", 2, true, null],
  ])("%s", (_n, text, offset, forward, want) => {
    expect(graphemeStep(text, offset, forward)).toBe(want);
  });

  it.each([
    ["to the end of the next word", "שלום עולם", 0, true, 4],
    ["over the blank to the end of the word after", "שלום עולם", 4, true, 9],
    ["back to the start of the word", "שלום עולם", 9, false, 5],
    ["a formula counts as a word", "a \ufffc b", 2, true, 3],
    ["digits are a word", "x = 42", 3, true, 6],
    ["no word that way", "abc  ", 3, true, null],
  ])("%s", (_n, text, offset, forward, want) => {
    expect(wordStep(text, offset, forward)).toBe(want);
  });
});

describe("the visual arrows", () => {
  const rtl = docOf(p(["שלום ", formula(), " עולם"]));
  it.each<[string, EditorState, Parameters<typeof visualArrow>[0], string | number | null]>([
    ["Left moves forward in a right-to-left paragraph", at(rtl, 1), { key: "left" }, 2],
    ["Right moves backward in a right-to-left paragraph", at(rtl, 3), { key: "right" }, 2],
    ["a formula in the way is selected", at(rtl, 6), { key: "left" }, "node@6"],
    ["with Shift the selection goes past the formula", at(rtl, 6), { key: "left", shift: true }, 7],
    ["Ctrl+Left goes to the end of the next word", at(rtl, 1), { key: "left", word: true }, 5],
    ["an English paragraph is left to the editor", at(docOf(p("Hello")), 2), { key: "right" }, null],
    ["a footnote in the way is jumped over whole", at(docOf(p(["Hi", footnote("note"), "x"])), 3), { key: "right" }, 9],
    ["at the end of a right-to-left paragraph Left goes into the next one",
      at(docOf(p("שלום"), p("עולם")), 5), { key: "left" }, 7],
  ])("%s", (_n, state, key, want) => {
    expect(press(state, visualArrow(key))).toBe(want);
  });

  it("collapses a selected formula in a right-to-left paragraph to the side the arrow points at", () => {
    const state = EditorState.create({ doc: rtl });
    const selected = state.apply(state.tr.setSelection(NodeSelection.create(rtl, 6)));
    expect(press(selected, visualArrow({ key: "left" }))).toBe(7);
    expect(press(selected, visualArrow({ key: "right" }))).toBe(6);
  });
});

describe("deleting by words", () => {
  it.each([
    ["Ctrl+Backspace takes the word before", "שלום עולם", 10, false, "שלום "],
    ["Ctrl+Delete takes the word after", "שלום עולם", 1, true, " עולם"],
    ["from inside a word, to its start", "hello world", 9, false, "hello rld"],
  ])("%s", (_n, text, pos, forward, want) => {
    let doc: PMNode | null = null;
    expect(deleteWord(forward)(at(docOf(p(text)), pos), (tr) => (doc = tr.doc))).toBe(true);
    expect(doc!.textContent).toBe(want);
  });

  it("leaves the block's edge to the join of blocks", () => {
    expect(deleteWord(false)(at(docOf(p("a"), p("b")), 4))).toBe(false);
  });
});
