import { describe, expect, it } from "vitest";
import { schema } from "../document/schema";
import { documentStats, rangeStats } from "./stats";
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
