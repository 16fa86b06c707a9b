// The numbers a document shows, as LaTeX prints them, and what its
// citations and reference list read.
import { describe, expect, it } from "vitest";
import type { Node as PMNode } from "prosemirror-model";
import { schema } from "./schema";
import { countNumbers, referenceView, splitFormulaRows } from "./numbering";
import { citationLabel, citationState, formatEntry, formatNames } from "./citations";
import { parseBibtex } from "./bibtex";
import { doc, docWith, heading as h, inline, p } from "./testDocuments";

type Attrs = Record<string, unknown>;
const n = schema.nodes;
const display = (tex: string, attrs: Attrs = {}) => n.math_display.create({ tex, numbered: true, ...attrs });
const figure = (caption: string, attrs: Attrs = {}) => n.figure.create({ tikz: "\\draw (0,0)--(1,1);", drawing: true, ...attrs }, n.caption.create(null, inline(caption)));
const ref = (target: string, kind = "ref") => n.ref.create({ target, kind });
const cite = (keys: string, kind = "parenthetical") => n.cite.create({ keys, kind });
const bib = (text: string) => n.bibliography.create(null, schema.text(text));

/// The numbers of the entries, in document order, as "word number".
const numbers = (d: PMNode) => countNumbers(d).entries.map((e) => `${e.word} ${e.number ?? "-"}`);

/// The text every reference of a document shows.
function shownRefs(d: PMNode): string[] {
  const state = countNumbers(d);
  const out: string[] = [];
  d.descendants((node) => {
    if (node.type.name === "ref") out.push(referenceView(node, state).text);
    return true;
  });
  return out;
}

function shownCites(d: PMNode): string[] {
  const state = citationState(d, d.attrs.citeStyle === "authoryear" ? "authoryear" : "numeric");
  const out: string[] = [];
  d.descendants((node) => {
    if (node.type.name === "cite") out.push(citationLabel(node, state));
    return true;
  });
  return out;
}

const works = `
@article{halvek, author = {Ada Halvek}, title = {On Counting}, journal = {Annals}, year = 1907}
@book{brennick2002x, author = {Bo Brennick}, title = {Zeta}, publisher = {Press}, year = 2002}
@book{brennick2002y, author = {Bo Brennick}, title = {Alpha}, publisher = {Press}, year = 2002}
`;

describe("the numbers of a document", () => {
  it.each([
    {
      name: "sections and subsections of an article, chapters absent",
      doc: doc(h(2, "One"), h(3, "One one"), h(3, "One two"), h(2, "Two"), h(4, "Deep")),
      numbers: ["Section 1", "Subsection 1.1", "Subsection 1.2", "Section 2", "Subsubsection 2.0.1"],
    },
    {
      name: "after \\appendix the numbers are letters",
      doc: doc(h(2, "Body"), n.appendix.create(), h(2, "Proofs"), h(3, "Of the lemma"), h(2, "Tables")),
      numbers: ["Section 1", "Section A", "Subsection A.1", "Section B"],
    },
    {
      name: "chapters lead the numbers of their sections",
      doc: doc(h(1, "Start"), h(2, "First"), h(1, "Next"), h(2, "Again")),
      numbers: ["Chapter 1", "Section 1.1", "Chapter 2", "Section 2.1"],
    },
    {
      name: "starred headings take no number; one listed in the contents is an entry without one",
      doc: doc(h(2, "Preface", { starred: true }), h(2, "Listed", { starred: true, contents: true }), h(2, "One")),
      numbers: ["Section -", "Section 1"],
    },
    {
      name: "headings deeper than the numbering depth are listed without a number",
      doc: docWith({ numberDepth: 3 }, h(2, "One"), h(3, "Sub"), h(4, "Subsub")),
      numbers: ["Section 1", "Subsection 1.1", "Subsubsection -"],
    },
    {
      name: "a numbered multline takes one number, an aligned one a number a line",
      doc: doc(display("\\begin{multline}a\\\\b\\\\c\\end{multline}"),
        display("\\begin{aligned}x&=1\\\\y&=2\\\\z&=3\\end{aligned}", { unnumbered: [1] }),
        display("e=mc^2"),
        display("q", { numbered: false })),
      numbers: ["Equation 1", "Equation 2", "Equation 4"],
    },
    {
      name: "the lines the program broke a formula into share its one number",
      doc: doc(display("\\begin{aligned}a & =b+c=\\\\ & =d\\end{aligned}", { autoBroken: true, brokenFor: 300 }), display("e=mc^2")),
      numbers: ["Equation 1", "Equation 2"],
    },
    {
      name: "theorem-like paragraphs share one counter; a continuing member takes none",
      doc: doc(p("Every prime.", { layout: "Theorem" }),
        p("Still the theorem.", { layout: "Theorem" }),
        p("A lemma.", { layout: "Lemma" }),
        p("A new theorem.", { layout: "Theorem", opens: true }),
        p("An aside.", { layout: "Remark*" }),
        p("Proof.", { layout: "Proof" })),
      numbers: ["Theorem 1", "Lemma 2", "Theorem 3"],
    },
    {
      name: "with numbering by kind each kind counts on its own",
      doc: docWith({ numberByKind: true }, p("T", { layout: "Theorem" }), p("L", { layout: "Lemma" }), p("T2", { layout: "Theorem", opens: true })),
      numbers: ["Theorem 1", "Lemma 1", "Theorem 2"],
    },
    {
      name: "a counter set by the writer counts on from its value",
      doc: doc(n.setcounter.create({ counter: "section", value: 4 }), h(2, "Fifth"), n.setcounter.create({ counter: "equation", value: 9 }), display("a")),
      numbers: ["Section 5", "Equation 10"],
    },
    {
      name: "figures count when captioned and numbered, footnotes always",
      doc: doc(figure("First"),
        figure("Loose", { numbered: false }),
        figure("Second"),
        p([schema.text("a"), n.footnote.create(null, inline("note one")), schema.text("b"), n.footnote.create(null, inline("note two"))])),
      numbers: ["Figure 1", "Figure 2", "Footnote 1", "Footnote 2"],
    },
  ])("$name", ({ doc: d, numbers: expected }) => {
    expect(numbers(d)).toEqual(expected);
  });

  it("counts from the starting values it is given", () => {
    const start = countNumbers(doc(h(2, "A"), h(2, "B"), display("x"))).end;
    expect(countNumbers(doc(h(2, "C"), display("y")), start).entries.map((e) => e.number)).toEqual(["3", "2"]);
  });
});

describe("what references show", () => {
  const body = [
    h(2, "Intro", { label: "sec:intro" }),
    display("a=b", { label: "eq:ab" }),
    figure("Drawn", { label: "fig:drawn" }),
    figure("Loose", { label: "fig:loose", numbered: false }),
  ];

  it.each([
    ["ref", "sec:intro", "1", "Reference to sec:intro — Ctrl-click to go there"],
    ["eqref", "eq:ab", "(1)", "Reference to eq:ab — Ctrl-click to go there"],
    ["autoref", "fig:drawn", "Figure 1", "Reference to fig:drawn — Ctrl-click to go there"],
    ["nameref", "sec:intro", "Intro", "Reference to sec:intro — Ctrl-click to go there"],
    ["labelonly", "sec:intro", "sec:intro", "Reference to sec:intro — Ctrl-click to go there"],
    ["ref", "fig:loose", "??", "“fig:loose” is on a caption without a number: number it to show one here."],
    ["ref", "nowhere", "??", "No label “nowhere” in this document"],
  ])("%s to %s shows %s", (kind, target, text, hover) => {
    const d = doc(...body, p([ref(target, kind)]));
    const state = countNumbers(d);
    const view = referenceView(d.lastChild!.firstChild!, state);
    expect(view.text).toBe(text);
    expect(view.hover).toBe(hover);
    expect(view.missing).toBe(text === "??");
  });

  // The section is at position 0; the pages laid out put it on `at` and the
  // reference on `here` (null: not known).
  it.each([
    ["pageref", 3, 1, "3"],
    ["pageref", 3, null, "3"],
    ["pageref", null, 1, "??"],
    ["vpageref", 2, 2, "on this page"],
    ["vpageref", 3, 2, "on the next page"],
    ["vpageref", 1, 2, "on the previous page"],
    ["vpageref", 7, 2, "on page 7"],
    ["vpageref", 1, 4, "on page 1"],
    ["vpageref", 2, null, "??"],
    ["vref", 3, 2, "1 on the next page"],
    ["vref", 5, 5, "1 on this page"],
    ["vref", null, 5, "1"],
    ["ref", 3, 1, "1"],
  ])("%s to a section on page %s from page %s shows %s", (kind, at, here, text) => {
    const d = doc(...body, p([ref("sec:intro", kind)]));
    const view = referenceView(d.lastChild!.firstChild!, countNumbers(d), { of: (pos) => (pos === 0 ? at : null), here });
    expect(view.text).toBe(text);
    expect(view.missing).toBe(text === "??");
  });

  it("lists the targets it cannot resolve, once each", () => {
    const d = doc(...body, p([ref("fig:loose"), ref("nowhere"), ref("fig:loose"), ref("sec:intro")]));
    expect(countNumbers(d).unresolved).toEqual(["fig:loose", "nowhere"]);
  });

  it("follow the numbers when a section is inserted before the target", () => {
    const d = doc(h(2, "A"), h(2, "B", { label: "b" }), p([ref("b")]));
    expect(shownRefs(d)).toEqual(["2"]);
    expect(shownRefs(doc(h(2, "New"), ...(d.content.content as PMNode[])))).toEqual(["3"]);
  });
});

describe("citations", () => {
  it("list alphabetically, not by first citation: halvek then brennick cited gives Brennick [1] and Halvek [2]", () => {
    const d = doc(p([cite("halvek"), schema.text(" and "), cite("brennick2002x")]), bib(works));
    expect(shownCites(d)).toEqual(["[2]", "[1]"]);
    expect(citationState(d, "numeric").listed.map((l) => l.entry.key)).toEqual(["brennick2002x", "halvek"]);
  });

  it("tell two works of one author and year apart with 2002a and 2002b, in list order", () => {
    const d = docWith({ citeStyle: "authoryear" }, p([cite("brennick2002x"), cite("halvek"), cite("brennick2002y", "textual"), cite("halvek,brennick2002x")]), bib(works));
    expect(shownCites(d)).toEqual(["(Brennick, 2002b)", "(Halvek, 1907)", "Brennick (2002a)", "(Halvek, 1907; Brennick, 2002b)"]);
  });

  it.each([
    ["a key without an entry", "halvek,ghost", "numeric", "[1, ?ghost]"],
    ["no keys at all", " , ", "numeric", "[?]"],
    ["a key without an entry by author and year", "ghost", "authoryear", "(?ghost)"],
  ])("show %s", (_, keys, style, shown) => {
    const d = docWith({ citeStyle: style }, p([cite(keys)]), bib(works));
    expect(shownCites(d)).toEqual([shown]);
  });

  it("name the first of eight Hebrew authors and “ואחרים”", () => {
    const authors = ["משה כהן", "דוד לוי", "שרה מזרחי", "רחל פרץ", "יוסף ביטון", "לאה אברהם", "אורי פרידמן", "נועה שפירא"];
    const [entry] = parseBibtex(`@book{h, author = {${authors.join(" and ")}}, title = {ספר}, publisher = {הוצאה}, year = 2001}`).entries;
    expect(formatNames(entry.people, "he")).toBe("\u2068מ. כהן\u2069 ואחרים");
    expect(formatEntry(entry, "numeric").map((piece) => piece.text).join("")).toBe("\u2068מ. כהן\u2069 ואחרים. ספר. הוצאה, 2001.");
  });

  it("formats an article with its journal in italics", () => {
    const [entry] = parseBibtex("@article{a, author = {Ada Halvek and Bo Brennick}, title = {Sums of $n^2$}, journal = {Annals}, volume = 3, pages = {1--9}, year = 1907}").entries;
    expect(formatEntry(entry, "numeric")).toEqual([
      { text: "\u2068A. Halvek\u2069 and \u2068B. Brennick\u2069. ", style: "none" },
      { text: "Sums of ", style: "none" },
      { text: "n^2", style: "math" },
      { text: ". ", style: "none" },
      { text: "Annals", style: "italic" },
      { text: ", 3:1–9", style: "none" },
      { text: ", 1907.", style: "none" },
    ]);
  });
});

describe("rows of a displayed formula", () => {
  it.each([
    ["one line", "a+b", ["a+b"]],
    ["an aligned body", "\\begin{aligned} a&=b \\\\ c&=d \\end{aligned}", ["a&=b", "c&=d"]],
    ["an array with its columns", "\\begin{array}{rcl} a&=&b\\\\c&=&d\\end{array}", ["a&=&b", "c&=&d"]],
    ["a nested matrix is one row", "x = \\begin{pmatrix}1\\\\2\\end{pmatrix} \\\\ y", ["x = \\begin{pmatrix}1\\\\2\\end{pmatrix}", "y"]],
  ])("%s", (_, tex, rows) => {
    expect(splitFormulaRows(tex)).toEqual(rows);
  });
});
