import type { Attrs, Node as PMNode } from "prosemirror-model";
import { describe, expect, it } from "vitest";
import { schema } from "../document/schema";
import { docWith, heading, node, p } from "../document/testDocuments";
import { englishText } from "../language/uiLanguage";
import { wrapDecisions, wrapMessage, wrapMeasures, type WrapDecision } from "./wrapDecision";
import { readSettings } from "../document/settings";

const caption = (text = "") => schema.nodes.caption.create(null, text ? schema.text(text) : []);
const figure = (attrs: Attrs) => schema.nodes.figure.create({ src: "", wrap: "r", ...attrs }, caption());
const cell = (text: string) => schema.nodes.table_cell.create(null, p(text));
const table = (rows: string[][]) => schema.nodes.table.create(null, rows.map((r) => schema.nodes.table_row.create(null, r.map(cell))));
const tableFloat = (attrs: Attrs, rows: string[][]) => schema.nodes.table_float.create({ wrap: "l", ...attrs }, [caption("Results"), table(rows)]);
const words = (n: number) => Array.from({ length: n }, (_, i) => `word${i}`).join(" ");

/// The text a decision's message shows in English.
function message(d: WrapDecision): string | null {
  const m = wrapMessage(d);
  if (!m) return null;
  return englishText(m.key).replace(/\{(\w+)\}/g, (_, k) => m.values?.[k] ?? `{${k}}`);
}

interface Case {
  name: string;
  doc: PMNode;
  reason: WrapDecision["reason"];
  message?: string | RegExp;
  share?: number;
}

const address = "https://example.org/reports/2026/a-very-long-page-name.html";

const cases: Case[] = [
  {
    name: "a figure of width 70 in two columns is too wide (the limit is 62)",
    doc: docWith({ columns: 2 }, figure({ width: 70 }), p(words(40))),
    reason: "wide",
    message: "Too wide for text beside it: at most 62% of the column.",
  },
  {
    name: "the same figure at 60 in one column runs beside text",
    doc: docWith({}, figure({ width: 60 }), p(words(40))),
    reason: null,
    share: 60,
  },
  {
    // Height three times the width: at 60 % it would pass 0.85 of the text
    // height, so it takes about 45 % and a 40-letter word fits beside it
    // (at 60 % only 32 characters would).
    name: "a tall portrait of width 60 gets a smaller share and then runs beside text",
    doc: docWith({}, figure({ width: 60, ratio: 3 }), p("x".repeat(40) + " " + words(20))),
    reason: null,
    share: (100 * 0.85 * (297 - 42.4)) / (3 * (210 - 50.8)),
  },
  {
    name: "a square picture of width 60 keeps its share, and the 40-letter word no longer fits",
    doc: docWith({}, figure({ width: 60, ratio: 1 }), p("x".repeat(40) + " " + words(20))),
    reason: "word",
    message: "Too long a word or address for the line beside it: " + "x".repeat(30) + "…",
  },
  {
    name: "a table float of 21 rows is long whatever its size",
    doc: docWith({}, tableFloat({ wrapWidth: 20 }, Array.from({ length: 21 }, () => ["a"])), p(words(300))),
    reason: "long",
    message: "Too long for text beside it: at most 20 rows.",
  },
  {
    name: "a table float of 20 short rows runs beside text",
    doc: docWith({}, tableFloat({ wrapWidth: 20 }, Array.from({ length: 20 }, () => ["a"])), p(words(300))),
    reason: null,
    share: 20,
  },
  {
    name: "a centred paragraph after the float is not plain",
    doc: docWith({}, figure({ width: 40 }), p(words(40), { align: "center" })),
    reason: "plain",
    message: /^Text runs beside it only when an ordinary paragraph follows it/,
  },
  {
    name: "a quoted paragraph after the float is not plain",
    doc: docWith({}, figure({ width: 40 }), p(words(40), { layout: "Quote" })),
    reason: "plain",
  },
  {
    name: "a heading after the float is no paragraph",
    doc: docWith({}, figure({ width: 40 }), heading(2, "Next"), p(words(40))),
    reason: "paragraph",
    message: "Text runs beside it only when a paragraph follows it.",
  },
  {
    name: "the float at the document's end has no paragraph after it",
    doc: docWith({}, p(words(10)), figure({ width: 40 })),
    reason: "paragraph",
  },
  {
    name: "an English paragraph after a float in a Hebrew document is in another direction",
    doc: docWith({ docLanguage: "he" }, figure({ width: 40 }), p("The results follow " + words(20))),
    reason: "direction",
    message: "Text runs beside it only when every paragraph beside it starts in the paper's own language.",
  },
  {
    name: "a Hebrew paragraph after a float in a Hebrew document runs beside it",
    doc: docWith({ docLanguage: "he" }, figure({ width: 40 }), p("התוצאות מופיעות כאן " + words(20))),
    reason: null,
  },
  {
    name: "a Hebrew paragraph pinned left-to-right agrees with nothing",
    doc: docWith({ docLanguage: "he" }, figure({ width: 40 }), p("התוצאות מופיעות כאן", { dir: "ltr" })),
    reason: "direction",
  },
  {
    name: "a long web address beside a wide figure is cut after 30 characters",
    doc: docWith({}, figure({ width: 60 }), p("See " + address + " for the data.")),
    reason: "word",
    message: "Too long a word or address for the line beside it: " + address.slice(0, 30) + "…",
  },
  {
    name: "a word of 32 characters is named whole",
    doc: docWith({}, figure({ width: 65 }), p("See " + "y".repeat(32) + " here.")),
    reason: "word",
    message: "Too long a word or address for the line beside it: " + "y".repeat(32),
  },
  {
    name: "a float inside a list is inside",
    doc: docWith({}, node("bullet_list", null, schema.nodes.list_item.create(null, [p("item"), figure({ width: 30 }), p(words(30))]))),
    reason: "inside",
    message: "Text runs beside it only in the body of the text, not in a list, a quote or a box.",
  },
  {
    name: "an indented paragraph after the float",
    doc: docWith({}, figure({ width: 30 }), p(words(30), { indent: 1 })),
    reason: "indented",
  },
  {
    // Share 30, 56 characters beside, about 11.4 lines covered: the third
    // paragraph of two lines is still beside it.
    name: "an indented paragraph further beside the float",
    doc: docWith({}, figure({ width: 30 }), p(words(12)), p("b".repeat(9) + " b"), p("c c", { indent: 2 })),
    reason: "indented",
  },
  {
    name: "a paragraph in another language further beside the float",
    doc: docWith({ docLanguage: "en" }, figure({ width: 30 }), p(words(10)), p("שלום עולם")),
    reason: "direction",
  },
  {
    // Three columns whose longest words are 10 letters: 13 characters each,
    // 39 of the 80 in a line, so the float takes 48.75 % though it asks 40.
    name: "a table float's share follows its columns' least widths over its wrapWidth",
    doc: docWith({}, tableFloat({ wrapWidth: 40 }, [["aaaaaaaaaa", "bbbbbbbbbb", "cccccccccc"]]), p(words(80))),
    reason: null,
    share: 48.75,
  },
  {
    name: "a table float's share is its wrapWidth when its columns need less",
    doc: docWith({}, tableFloat({ wrapWidth: 55 }, [["ab", "cd"]]), p(words(80))),
    reason: null,
    share: 55,
  },
  {
    // Five columns of 15-letter words need 5 × 18 = 90 characters: 112.5 %.
    name: "a table float whose columns need more than the widest share says so",
    doc: docWith({}, tableFloat({ wrapWidth: 40 }, [["a".repeat(15), "b".repeat(15), "c".repeat(15), "d".repeat(15), "e".repeat(15)]]), p(words(80))),
    reason: "wide",
    message: "Its columns need about 113% of the column; text runs beside a table of at most 75%.",
    share: 100,
  },
  {
    name: "a table float asked wider than the widest share has the table's own wide message",
    doc: docWith({ columns: 2 }, tableFloat({ wrapWidth: 70 }, [["ab", "cd"]]), p(words(80))),
    reason: "wide",
    message: "Too wide for text beside it: at most 62% of the column.",
    share: 70,
  },
];

describe("the decision whether text runs beside a float", () => {
  it.each(cases)("$name", ({ doc, reason, message: text, share }) => {
    const decisions = wrapDecisions(doc);
    expect(decisions).toHaveLength(1);
    const [d] = decisions;
    expect(d.reason).toBe(reason);
    if (text instanceof RegExp) expect(message(d)).toMatch(text);
    else if (text !== undefined) expect(message(d)).toBe(text);
    if (share !== undefined) expect(d.share).toBeCloseTo(share, 5);
    if (reason === null) expect(d.paragraphs.length).toBeGreaterThan(0);
    else expect(d.paragraphs).toEqual([]);
  });

  it("table floats' messages are keys of their own", () => {
    const [d] = wrapDecisions(docWith({}, tableFloat({}, Array.from({ length: 21 }, () => ["a"])), p("x")));
    expect(wrapMessage(d)?.key).toBe("Too long for text beside it: at most 20 rows.|table");
  });

  it("takes the paragraphs beside a float until their lines cover it", () => {
    // Share 30 of a 159.2 mm column, square: 0.3 × 159.2 ÷ 5.08 + 2 ≈ 11.4
    // lines; 56 characters beside it, so a paragraph of 100 is 2 lines and
    // six of them cover the float.
    const para = () => p(Array.from({ length: 10 }, () => "abcdefghi").join(" ").slice(0, 100));
    const doc = docWith({}, figure({ width: 30, ratio: 1 }), ...Array.from({ length: 8 }, para));
    const [d] = wrapDecisions(doc);
    expect(d.reason).toBeNull();
    expect(d.beside).toBe(56);
    expect(d.lines).toBeCloseTo((0.3 * 159.2) / 5.08 + 2, 5);
    const first = doc.child(0).nodeSize;
    const size = doc.child(1).nodeSize;
    expect(d.paragraphs).toEqual(Array.from({ length: 6 }, (_, i) => first + i * size));
  });

  it("stops at a block that is not a paragraph", () => {
    const doc = docWith({}, figure({ width: 30, ratio: 1 }), p(words(5)), heading(2, "Next"), p(words(5)));
    expect(wrapDecisions(doc)[0].paragraphs).toEqual([doc.child(0).nodeSize]);
  });

  it("measures the page from the paper, margins, columns and font size", () => {
    const m = wrapMeasures(readSettings(docWith({ columns: 2, fontSize: 10, landscape: true, margins: { top: 20, bottom: 20, left: 15, right: 15 } }, p("x")).attrs));
    expect(m.perLine).toBe(40);
    expect(m.widest).toBe(62);
    expect(m.columnMm).toBeCloseTo((297 - 30 - 3.5) / 2, 6);
    expect(m.lineMm).toBeCloseTo((10 * 1.2 * 25.4) / 72, 6);
    expect(m.textHeightMm).toBeCloseTo(210 - 40, 6);
    expect(wrapMeasures(readSettings(docWith({ columns: 3 }, p("x")).attrs)).widest).toBe(43);
  });
});
