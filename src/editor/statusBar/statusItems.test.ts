import { EditorState, TextSelection } from "prosemirror-state";
import { describe, expect, it } from "vitest";
import { schema } from "../document/schema";
import { doc, p } from "../document/testDocuments";
import { computeSnapshot } from "../editing/snapshot";
import { askedPage, countLines, pageDigits, scriptAt } from "./statusItems";

const at = (d: ReturnType<typeof doc>, pos: number) => EditorState.create({ schema, doc: d, selection: TextSelection.create(d, pos) });

describe("the script at the caret", () => {
  it.each([
    ["after Arabic letters", doc(p("مرحبا بكم")), 4, "arabic"],
    ["after Hebrew letters", doc(p("שלום עולם")), 4, "hebrew"],
    ["in English", doc(p("plain words")), 4, "english"],
    ["at the start, before Hebrew", doc(p("שלום")), 1, "hebrew"],
    ["the nearest letter wins in mixed text", doc(p("abc שלום")), 8, "hebrew"],
    ["an empty right-to-left paragraph", doc(p([], { dir: "rtl" })), 1, "hebrew"],
    ["an empty paragraph", doc(p()), 1, "english"],
  ] as const)("%s", (_name, d, pos, want) => {
    expect(scriptAt(at(d, pos))).toBe(want);
  });
});

describe("the page box", () => {
  it.each([
    ["7", "7", 7],
    ["0", "0", null],
    ["", "", null],
    ["abc", "", null],
    ["1x2", "12", 12],
  ])("reads %j as digits %j asking for %j", (typed, digits, page) => {
    expect(pageDigits(typed)).toBe(digits);
    expect(askedPage(typed)).toBe(page);
  });
});

describe("the word count menu", () => {
  it("shows the snapshot's counts, of the selection when there is one", () => {
    const d = doc(p("one two three"), p("four"));
    const whole = computeSnapshot(at(d, 1));
    expect(countLines(whole.stats)).toEqual({ title: "In the document", lines: ["4 words", "15 characters", "18 with spaces"] });
    const picked = EditorState.create({ schema, doc: d, selection: TextSelection.create(d, 1, 4) });
    expect(countLines(computeSnapshot(picked).stats)).toEqual({ title: "In the selection", lines: ["1 word", "3 characters", "3 with spaces"] });
  });
});
