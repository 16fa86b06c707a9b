import { describe, expect, it } from "vitest";
import { collectBlocks, languageOf, LEAD_LIMIT } from "./blocks";
import { docOf, formula, h, p, table } from "./testing";

describe("the blocks sent and their leads", () => {
  it("gives the first block no lead, a heading's text a full stop, a plain neighbour a space", () => {
    const blocks = collectBlocks(docOf(h("Results"), p("The first one."), p("The second one.")));
    expect(blocks.map((b) => [b.text, b.lead])).toEqual([
      ["Results", ""],
      ["The first one.", "Results. "],
      ["The second one.", "The first one. "],
    ]);
  });

  it("marks what lies between two blocks with an object mark, taking the last block inside a table", () => {
    const doc = docOf(p("Before the table."), table([p("Cell one.")], [p("Cell two.")]), p("After the table."));
    const blocks = collectBlocks(doc);
    expect(blocks.map((b) => [b.text, b.lead])).toEqual([
      ["Before the table.", ""],
      ["Cell one.", "Before the table. \uFFFC "],
      ["Cell two.", "Cell one. \uFFFC "],
      ["After the table.", "Cell two. \uFFFC "],
    ]);
  });

  it("gives objects one mark per position and leaves out a block with a formula and one letter", () => {
    const doc = docOf(p(formula("x^2"), " a"), p("Let ", formula("x"), " be odd."));
    const blocks = collectBlocks(doc);
    expect(blocks.map((b) => b.text)).toEqual(["Let \uFFFC be odd."]);
    expect(blocks[0].pos).toBe(doc.firstChild!.nodeSize);
  });

  it("cuts a long lead to its end, starting at a sentence", () => {
    const filler = "word ".repeat(130);
    const long = `${filler}Ends here. Then a new sentence starts here and runs on.`;
    const [, second] = collectBlocks(docOf(p(long), p("Next.")));
    expect(second.lead).toBe("Then a new sentence starts here and runs on. ");
    const noEnd = "word ".repeat(200);
    const [, other] = collectBlocks(docOf(p(noEnd), p("Next.")));
    expect(other.lead).toBe(`${noEnd} `.slice(-LEAD_LIMIT));
  });
});

describe("the language of a block", () => {
  it.each([
    ["She recieved the letter.", "en"],
    ["הוא כתב מכתב ארוך", "he"],
    ["כתב letter ארוך", "he"],
    ["Hebrew: שלום", "en"],
    ["كتب رسالة طويلة", "ar"],
    ["كتب رسالة ע", "ar"],
    ["1234 …", "en"],
  ])("%s is read as %s", (text, language) => {
    expect(languageOf(text)).toBe(language);
  });
});
