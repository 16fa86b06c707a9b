// Figures for the LaTeX look's line breaking, without a browser: the words
// of a long paragraph hyphenated, turned into items and broken into lines.
//   npx vitest bench --run src/editor/layout/lineBreaking.bench.ts
import { bench, describe } from "vitest";
import { breakParagraph } from "./breakParagraph";
import { hyphenate } from "./hyphenate";
import { paragraphItems } from "./paragraphItems";

const sentence =
  "The line breaker considers a whole paragraph at once and chooses the breaks whose lines together have the " +
  "least demerits, hyphenating words by the published patterns for American English where it must. ";
const text = sentence.repeat(20).trim();
const words = text.split(" ");
// A fixed-width stand-in for the browser's measure: 7.5 pixels a character.
const measure = (_font: string, t: string) => t.length * 7.5;
const items = paragraphItems([{ kind: "text", pos: 1, text, font: "f" }], 5, measure, text.length + 1);

describe(`a paragraph of ${words.length} words`, () => {
  bench("hyphenate every word", () => {
    for (const w of words) hyphenate(w);
  });
  bench("build the items", () => void paragraphItems([{ kind: "text", pos: 1, text, font: "f" }], 5, measure, text.length + 1));
  bench("break into lines 600 px wide", () => void breakParagraph(items, 600));
  bench("break into lines 400 px wide", () => void breakParagraph(items, 400));
});
