import { describe, expect, it } from "vitest";
import { schema } from "../document/schema";
import type { Node as PMNode } from "prosemirror-model";
import { EditorState, TextSelection } from "prosemirror-state";
import { documentCounts, documentStats, lastAtOrBefore, makeCounter, measureNode, rangeStats, selectionCounts } from "./stats";
import { doc, p } from "../document/testDocuments";

const formula = () => schema.node("math_inline", { tex: "x^2+y^2" });

describe("document statistics", () => {
  it.each([
    ["one paragraph", doc(p("two words")), [2, 8, 9]],
    ["a space joins consecutive text blocks, none for an empty one", doc(p("ab"), p(), p("cd")), [2, 4, 5]],
    ["a formula counts as one character of its word", doc(p(["area ", formula(), " here"])), [3, 9, 11]],
    ["macros count nothing", doc(schema.node("macros", null, [schema.text("\\newcommand{\\R}{x}")]), p("text")), [1, 4, 4]],
  ])("%s", (_name, d, [words, characters, withSpaces]) => {
    expect(documentStats(d)).toEqual({ words, characters, charactersWithSpaces: withSpaces, ofSelection: false });
  });

  it("counts a selection across blocks, with the space between them", () => {
    const d = doc(p("hello world"), p("next block"));
    // "world" (positions 7..12) through "next" (14..18).
    expect(rangeStats(d, 7, 18)).toEqual({ words: 2, characters: 9, charactersWithSpaces: 10, ofSelection: true });
  });
});

describe("counts", () => {
  const macros = () => schema.node("macros", null, [schema.text("\\newcommand{\\R}{x}")]);
  const bibliography = () => schema.nodes.bibliography.create();
  it.each([
    ["two paragraphs of two letters", doc(p("ab"), p("cd")), [2, 4, 5]],
    ["an inline formula between blanks is a word and a character", doc(p(["a ", formula(), " b"])), [3, 3, 5]],
    ["an inline formula joins the word it touches", doc(p(["area", formula(), " here"])), [2, 9, 10]],
    ["a line break parts words", doc(p(["one", schema.nodes.hard_break.create(), "two"])), [2, 6, 7]],
    ["a displayed formula is one character", doc(p("ab"), schema.nodes.math_display.create({ tex: "x" })), [2, 3, 4]],
    ["macros and the bibliography count nothing", doc(macros(), p("text"), bibliography()), [1, 4, 4]],
  ])("%s", (_name, d, [words, characters, withSpaces]) => {
    expect(documentCounts(d)).toEqual({ words, characters, charactersWithSpaces: withSpaces, ofSelection: false });
  });

  it("counts a selection, leaving out macros, and the document when it is empty", () => {
    const d = doc(p("hello world"), macros(), p("next block"));
    const at = (from: number, to: number) => EditorState.create({ doc: d, selection: TextSelection.create(d, from, to) });
    // From "world" (7) to after "next" (past the macros block).
    const macrosSize = d.child(1).nodeSize;
    expect(selectionCounts(at(7, 18 + macrosSize))).toEqual({ words: 2, characters: 9, charactersWithSpaces: 10, ofSelection: true });
    expect(selectionCounts(at(3, 3))).toEqual(documentCounts(d));
  });

  it("after an edit in one paragraph of 200, measures only that paragraph again", () => {
    const measured: PMNode[] = [];
    const counter = makeCounter((block) => {
      measured.push(block);
      return measureNode(block);
    });
    const before = doc(...Array.from({ length: 200 }, (_, i) => p(`paragraph ${i}`)));
    expect(counter.documentCounts(before).words).toBe(400);
    expect(measured.length).toBe(200);
    measured.length = 0;
    const state = EditorState.create({ doc: before });
    let at = 1;
    for (let i = 0; i < 120; i++) at += before.child(i).nodeSize;
    const after = state.apply(state.tr.insertText("long ", at)).doc;
    expect(counter.documentCounts(after).words).toBe(401);
    expect(measured).toEqual([after.child(120)]);
    expect(counter.documentCounts(after)).toBe(counter.documentCounts(after));
    expect(measured.length).toBe(1);
  });

  it.each([
    [[], 5, null],
    [[{ pos: 2 }, { pos: 8 }, { pos: 15 }], 1, null],
    [[{ pos: 2 }, { pos: 8 }, { pos: 15 }], 8, 8],
    [[{ pos: 2 }, { pos: 8 }, { pos: 15 }], 14, 8],
    [[{ pos: 2 }, { pos: 8 }, { pos: 15 }], 99, 15],
  ])("lastAtOrBefore(%j, %i) is %s", (list, pos, expected) => {
    expect(lastAtOrBefore(list, pos)).toBe(expected);
  });
});
