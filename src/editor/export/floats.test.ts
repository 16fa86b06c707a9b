// Figures, tables, captions and boxes in the LaTeX export, each case set
// by the real XeLaTeX through the application's confined compile and
// checked in the PDF it makes: its text, where its words stand, and the
// pictures it draws.
import { describe, expect, it } from "vitest";
import type { Node as PMNode } from "prosemirror-model";
import { schema } from "../document/schema";
import { doc, list, p } from "./fixtures";
import { exportLatex } from "./latex";
import { compileLatex, type CompiledPdf, type PdfWord } from "./compileForTests";

type Attrs = Record<string, unknown>;
const n = schema.nodes;

// 600 by 300 pixels, its top-left quarter red (each row stored as its
// difference from the one above, so it packs small).
const png = "data:image/png;base64," +
  "iVBORw0KGgoAAAANSUhEUgAAAlgAAAEsCAIAAACQX1rBAAADqElEQVR42u3XwQkAMAwDMdP9d3ZX6C+FSHiHw2liZpMDRp0AwGJCCIAQAoAQAoAQAoAQAoAQ" +
  "AoAQAoAQAoAQAoAQAoAQAoAQAoAQAoAQAoAQAoAQAoAQAoAQAoAQAoAQAoAQAoAQAoAQAoAQAoAQAoAQAoAQAoAQAoAQAoAQAoAQAoAQAoAQAoAQAoAQAoAQ" +
  "AoAQAoAQAoAQAoAQAoAQAoAQAoAQAoAQAoAQAoAQAoAQAoAQAoAQAoAQAoAQAoAQAiCEACCEACCEACCEACCEACCEACCEACCEACCEACCEACCEACCEACCEACCE" +
  "ACCEACCEACCEACCEACCEACCEACCEACCEACCEACCEACCEACCEACCEACCEACCEACCEACCEACCEACCEACCEACCEACCEACCEACCEACCEACCEACCEACCEACCEACCE" +
  "ACCEACCEACCEACCEACCEACCEACCEACCEAAghAAghAAghAAghAAghAAghAAghAAghAAghAAghAAghAAghAAghAAghAAghAAghAAghAAghAAghAAghAAghAAgh" +
  "AAghAAghAAghAAghAAghAAghAAghAAghAAghAAghAAghAAghAAghAAghAAghAAghAAghAAghAAghAAghAAghAAghALyEsDWzyQEeIQAIIQAIIQAIIQAIIQAI" +
  "IQAIIQAIIQAIIQAIIQAIIQAIIQAIIQAIIQAIIQAIIQAIIQAIIQAIIQAIIQAIIQAIIQAIIQAIIQAIIQAIIQBCCABCCABCCABCCABCCABCCABCCABCCABCCABC" +
  "CABCCABCCABCCABCCABCCABCCABCCABCCABCCABCCABCCABCCABCCABCCABCCABCCABCCABCCABCCABCCABCCABCCABCCABCCABCCABCCABCCABCCABCCABC" +
  "CABCCABCCABCCABCCABCCABCCABCCABCCABCCABCCABCCIAQAoAQAoAQAoAQAoAQAoAQAoAQAoAQAoAQAoAQAoAQAoAQAoAQAoAQAoAQAoAQAoAQAoAQAoAQ" +
  "AoAQAoAQAoAQAoAQAoAQAoAQAoAQAoAQAoAQAoAQAoAQAoAQAoAQAoAQAoAQAoAQAoAQAoAQAoAQAoAQAoAQAoAQAoAQAoAQAoAQAoAQAoAQAoAQAoAQAoAQ" +
  "AoAQAoAQAoAQAiCEACCEACCEACCEACCEACCEACCEACCEACCEACCEACCEACCEACCEACCEACCEACCEACCEACCEACCEACCEAPCvC0WvA7jNp/j0AAAAAElFTkSu" +
  "QmCC";

const caption = (t: string) => n.caption.create(null, t ? schema.text(t) : null);
const figure = (attrs: Attrs, c = "") => n.figure.create({ src: png, name: "corner.png", ...attrs }, caption(c));
const cell = (content: string | PMNode[], attrs: Attrs = {}, header = false) =>
  n[header ? "table_header" : "table_cell"].create(attrs, typeof content === "string" ? [p(content)] : content);
const row = (...cells: PMNode[]) => n.table_row.create(null, cells);
const table = (rows: PMNode[], attrs: Attrs = {}) => n.table.create(attrs, rows);
const tableFloat = (t: PMNode, c: string, attrs: Attrs = {}) => n.table_float.create(attrs, [caption(c), t]);
const box = (kind: string, blocks: PMNode[], attrs: Attrs = {}) => n.box.create({ kind, ...attrs }, blocks);
const filler = (k: number) => Array.from({ length: k }, (_, i) => p(`Filler paragraph ${i + 1} of running text, long enough to take up a few lines of the page so that what follows starts lower down on it. `.repeat(3)));
const longRows = (k: number) => Array.from({ length: k }, (_, i) => row(cell(`Item${i + 1}`), cell(String((i + 1) * 3))));

const find = (pdf: CompiledPdf, word: string): PdfWord => {
  // pdftotext gives right-to-left words as they stand on the page, letters reversed.
  const w = pdf.words.find((x) => x.word === word || x.word === [...word].reverse().join(""));
  if (!w) throw new Error(`${word} is not in the PDF: ${pdf.words.map((x) => x.word).join(" ")}`);
  return w;
};
const flat = (s: string) => s.replace(/\s+/g, " ");
const drawnWidth = (i: { width: number; xPpi: number }) => (i.width * 72) / i.xPpi;

interface Case {
  name: string;
  doc: () => PMNode;
  /// What the source must hold for the case to be the one meant.
  source: (string | RegExp)[];
  check: (pdf: CompiledPdf) => void;
}

/// Each case written, its source checked for what makes it the case
/// meant, then set by XeLaTeX and its PDF checked.
function compiled(title: string, table: Case[]): void {
  describe(title, () => {
    it.each(table.map((c) => [c.name, c] as const))("%s", async (_, c) => {
      const written = exportLatex(c.doc());
      for (const s of c.source) {
        if (typeof s === "string") expect(written.latex).toContain(s);
        else expect(written.latex).toMatch(s);
      }
      const pdf = await compileLatex(written.latex, written.pictures);
      c.check(pdf);
    }, 300_000);
  });
}

const cases: Case[] = [
  {
    name: "a figure without a width takes 0.60 of the column, and width 150 the whole column",
    doc: () => doc([p("Widths."), figure({}, "Default"), figure({ width: 150 }, "Clamped"), figure({ width: 100 }, "Full")]),
    source: ["width=0.6\\columnwidth", "width=1\\columnwidth"],
    check: (pdf) => {
      expect(pdf.images).toHaveLength(3);
      const [byDefault, clamped, full] = pdf.images.map(drawnWidth);
      // pdfimages gives whole pixels per inch: within a percent.
      expect(Math.abs(byDefault / full - 0.6)).toBeLessThan(0.01);
      expect(Math.abs(clamped / full - 1)).toBeLessThan(0.01);
    },
  },
  {
    name: "an edited picture and a mirrored one",
    doc: () => doc([
      p("Edited."),
      figure({ width: 50, edit: JSON.stringify({ turn: 1, mirror: false, ratio: 2, crop: { x: 0, y: 0, w: 0.5, h: 1 } }) }, "Cropped and turned"),
      figure({ width: 50, edit: JSON.stringify({ turn: 0, mirror: true, ratio: 2, crop: { x: 0, y: 0, w: 1, h: 1 } }) }, "Mirrored"),
    ]),
    source: ["clip", "angle=-90", "\\reflectbox{"],
    check: (pdf) => {
      expect(pdf.images).toHaveLength(2);
      expect(flat(pdf.pages.join(" "))).toContain("Figure 1: Cropped and turned");
      expect(flat(pdf.pages.join(" "))).toContain("Figure 2: Mirrored");
    },
  },
  {
    name: "a picture in a right-to-left document is set left to right",
    doc: () => doc([p("תמונה במסמך עברי."), figure({ width: 40 }, "תמונה")], { docLanguage: "he" }),
    source: ["\\LR{\\adjustbox{"],
    check: (pdf) => expect(pdf.images).toHaveLength(1),
  },
  {
    name: "a long table repeats its header row on the next page",
    doc: () => doc([...filler(6), table([row(cell("Quantity", {}, true), cell("Measure", {}, true)), ...longRows(24)])]),
    source: ["\\begin{longtable}", "\\endhead"],
    check: (pdf) => {
      expect(pdf.pages.length).toBeGreaterThanOrEqual(2);
      const second = pdf.pages.findIndex((t) => t.includes("Item24"));
      expect(second).toBeGreaterThan(0);
      expect(pdf.pages[second]).toContain("Quantity");
      expect(pdf.pages[second]).toContain("Measure");
    },
  },
  {
    name: "a long table in two columns is a supertabular with its header repeated",
    doc: () => doc([...filler(12), tableFloat(table([row(cell("Quantity", {}, true), cell("Measure", {}, true)), ...longRows(60)]), "Many rows")], { columns: 2 }),
    source: ["\\begin{supertabular}", "\\captionof{table}{Many rows}"],
    check: (pdf) => {
      const last = pdf.pages.findIndex((t) => t.includes("Item60"));
      const first = pdf.pages.findIndex((t) => t.includes("Item1 "));
      expect(flat(pdf.pages.join(" "))).toContain("Table 1: Many rows");
      // The header stands once for each column or page the table runs over.
      const headers = pdf.words.filter((w) => w.word === "Quantity");
      expect(headers.length).toBeGreaterThanOrEqual(2);
      expect(last).toBeGreaterThanOrEqual(first);
    },
  },
  {
    name: "a figure in a shaded box is no float: captioned in place",
    doc: () => doc([p("Before the box."), box("shaded", [figure({ width: 40 }, "Boxed picture")]), p("After the box.")]),
    source: ["\\captionof{figure}{Boxed picture}", "\\begin{tessarelshaded}"],
    check: (pdf) => {
      const text = flat(pdf.pages.join(" "));
      expect(text).toContain("Figure 1: Boxed picture");
      // Nothing floats: the caption stands between the text around the box.
      expect(find(pdf, "Before").yMin).toBeLessThan(find(pdf, "Boxed").yMin);
      expect(find(pdf, "Boxed").yMin).toBeLessThan(find(pdf, "After").yMin);
    },
  },
  {
    name: "a right-to-left table in an English document reads from the right",
    doc: () => doc([p("A Hebrew table."), table([row(cell("אלף"), cell("בית")), row(cell("גימל"), cell("דלת"))])], { docLanguage: "en" }),
    source: ["\\begin{RTL}"],
    check: (pdf) => {
      expect(find(pdf, "אלף").xMin).toBeGreaterThan(find(pdf, "בית").xMax);
    },
  },
  {
    name: "a cell spanning rows, a shaded cell, a cell holding a list, and a header",
    doc: () => doc([
      p("Cells."),
      table([
        row(cell("Head", {}, true), cell("Other", {}, true)),
        row(cell("Spanning", { rowspan: 2, shade: "yellow" }), cell("First")),
        row(cell("Second")),
        row(cell("Plain"), cell([list("bullet_list", ["Apple", "Pear"])])),
        row(cell([p([schema.text("Upper"), n.hard_break.create(), schema.text("Lower")])]), cell("Last")),
      ]),
    ]),
    source: ["\\multirow{2}{*}{", "\\cellcolor{yellow!18}", "\\begin{varwidth}", "{\\bfseries Head}"],
    check: (pdf) => {
      // The spanning cell stands between its two rows.
      const spanning = find(pdf, "Spanning");
      expect(spanning.yMin).toBeGreaterThan(find(pdf, "First").yMin);
      expect(spanning.yMin).toBeLessThan(find(pdf, "Second").yMin);
      expect(find(pdf, "Apple").yMin).toBeLessThan(find(pdf, "Pear").yMin);
      // A line break stays in its cell: the row goes on beside it.
      expect(find(pdf, "Upper").yMin).toBeLessThan(find(pdf, "Lower").yMin);
      expect(Math.abs(find(pdf, "Last").yMin - find(pdf, "Upper").yMin)).toBeLessThan(2);
      expect(find(pdf, "Lower").xMin).toBeCloseTo(find(pdf, "Upper").xMin, 0);
    },
  },
  {
    name: "dragged column widths are kept as p columns",
    doc: () => doc([
      p("Dragged."),
      table([row(cell("WideA", { colwidth: [300] }), cell("NarrowA", { colwidth: [100] })), row(cell("x"), cell("y"))]),
      p("Reversed."),
      table([row(cell("NarrowB", { colwidth: [100] }), cell("WideB", { colwidth: [300] })), row(cell("x"), cell("y"))]),
    ]),
    source: [">{\\raggedright\\arraybackslash}p{\\dimexpr"],
    check: (pdf) => {
      const first = find(pdf, "NarrowA").xMin - find(pdf, "WideA").xMin;
      const second = find(pdf, "WideB").xMin - find(pdf, "NarrowB").xMin;
      // The first column is three times the second: so is the step to the second column.
      expect(first / second).toBeCloseTo(3, 0);
    },
  },
  {
    name: "a Hebrew caption in an English document, and a caption name of its own",
    doc: () => doc([p("Captions."), tableFloat(table([row(cell("a"), cell("b"))]), "טבלה קטנה"), figure({ width: 30, captionName: "Plate" }, "Own name")]),
    source: ["\\selectlanguage{hebrew}", "\\captionsetup{name={Plate}}"],
    check: (pdf) => {
      const text = flat(pdf.pages.join(" "));
      expect(text).toContain("Plate 1: Own name");
      expect(pdf.words.some((w) => w.word.includes("טבלה") || w.word.includes("הלבט"))).toBe(true);
    },
  },
  {
    name: "a label and a caption name that hold braces and backslashes",
    doc: () => doc([
      p([schema.text("See figure "), n.ref.create({ target: "fig:a}b\\c", kind: "ref" }), schema.text(" here.")]),
      figure({ width: 30, label: "fig:a}b\\c", captionName: "My}\\name" }, "Odd label"),
    ]),
    source: [],
    check: (pdf) => {
      const text = flat(pdf.pages.join(" "));
      expect(text).toContain("See figure 1 here.");
      expect(text).toContain("My}\\name 1: Odd label");
    },
  },
  {
    name: "each box kind, narrower than the line, at each place",
    doc: () => doc([
      p("Boxes."),
      ...["shaded", "rect", "frameless", "oval", "ovalthick", "shadow", "double"].flatMap((kind) =>
        ["start", "center", "end"].map((place) => box(kind, [p(`${kind}${place}`)], { width: 30, place }))),
    ]),
    source: ["\\ovalbox{", "\\Ovalbox{", "\\shadowbox{", "\\doublebox{", "\\begin{framed}"],
    check: (pdf) => {
      const middle = (find(pdf, "Boxes.").xMin + 595 - find(pdf, "Boxes.").xMin) / 2;
      for (const kind of ["shaded", "rect", "frameless", "oval", "ovalthick", "shadow", "double"]) {
        const start = find(pdf, `${kind}start`);
        const centre = find(pdf, `${kind}center`);
        const end = find(pdf, `${kind}end`);
        expect(start.xMax, kind).toBeLessThan(middle);
        expect(end.xMin, kind).toBeGreaterThan(middle);
        expect(centre.xMin, kind).toBeGreaterThan(start.xMax);
        expect(centre.xMax, kind).toBeLessThan(end.xMin);
      }
    },
  },
  {
    name: "a picture that cannot be read is left out, named, and the rest compiles; short rows are filled",
    doc: () => doc([
      p("Bad input."),
      n.figure.create({ src: "data:image/png;base64,@@not base64@@", name: "broken.png" }, caption("Broken")),
      table([row(cell("r1a"), cell("r1b"), cell("r1c")), row(cell("r2a"))]),
      // Raw TeX written for another package's rows cannot stand in a cell: that table is left out, named.
      table([row(cell([n.ert.create(null, schema.text("\\caption*{Raw}\\\\"))]), cell("RawB"))]),
      // Raw rules between rows are set where the row starts.
      table([row(cell([n.ert.create(null, schema.text("\\hline\\rowcolor{Apricot}")), p("Ruled")]), cell("RuledB"))]),
    ]),
    source: ["% [Not exported] The picture broken.png could not be read", "r2a &  & ", "% [Not exported] a table stood here", "\\hline\\rowcolor{Apricot} Ruled & RuledB", "\\usepackage[dvipsnames]{xcolor}"],
    check: (pdf) => {
      expect(pdf.images).toHaveLength(0);
      expect(find(pdf, "r2a").yMin).toBeGreaterThan(find(pdf, "r1a").yMin);
      expect(pdf.words.some((w) => w.word === "RawB")).toBe(false);
      expect(Math.abs(find(pdf, "Ruled").yMin - find(pdf, "RuledB").yMin)).toBeLessThan(2);
    },
  },
];

compiled("figures, tables, captions and boxes, compiled", cases);

const code = (text: string, attrs: Attrs = {}) => n.code_block.create({ lang: "python", ...attrs }, text ? schema.text(text) : null);
const program = (text: string, c: string, attrs: Attrs = {}, float: Attrs = {}) => n.code_float.create(float, [caption(c), code(text, attrs)]);

const algorithm = (text: string, c: string, attrs: Attrs = {}, float: Attrs = {}) => n.code_float.create({ kind: "algorithm", ...float }, [caption(c), code(text, attrs)]);

const programCases: Case[] = [
  {
    name: "two programs of half the line share it",
    doc: () => doc([p("Programs."), code("alpha = 1", { width: 50 }), code("beta = 2", { width: 50 }), p("After.")]),
    source: ["\\begin{minipage}[t]{\\dimexpr0.5\\linewidth-0.5em\\relax}"],
    check: (pdf) => {
      const alpha = find(pdf, "alpha");
      const beta = find(pdf, "beta");
      expect(Math.abs(alpha.yMin - beta.yMin)).toBeLessThan(1);
      expect(beta.xMin).toBeGreaterThan(alpha.xMax);
    },
  },
  {
    name: "three programs of 40 % make two rows",
    doc: () => doc([p("Programs."), program("gamma = 1", "First", { width: 40 }), program("delta = 2", "Second", { width: 40 }), program("epsilon = 3", "Third", { width: 40 })]),
    source: [],
    check: (pdf) => {
      const [g, d, e] = ["gamma", "delta", "epsilon"].map((w) => find(pdf, w));
      expect(Math.abs(g.yMin - d.yMin)).toBeLessThan(1);
      expect(e.yMin).toBeGreaterThan(g.yMax);
      const text = flat(pdf.pages.join(" "));
      for (const k of ["Listing 1: First", "Listing 2: Second", "Listing 3: Third"]) expect(text).toContain(k);
    },
  },
  {
    name: "a program holding \\end{lstlisting} prints it",
    doc: () => doc([p("Listings."), code("before\n\\end{lstlisting}\nafter (*@ still code", { lang: "latex", numbered: true })]),
    source: ["(*@\\textbackslash end\\{lstlisting\\}@*)"],
    check: (pdf) => {
      const text = flat(pdf.pages.join(" "));
      expect(text).toContain("\\end{lstlisting}");
      expect(text).toContain("after (*@ still code");
    },
  },
  {
    name: "a program in a Hebrew document, with a Hebrew comment",
    doc: () => doc([p("תוכנית במסמך עברי."), program("x = 1  # שלום", "תוכנית")], { docLanguage: "he" }),
    source: ["\\begin{english}", "(*@\\texthebrew{שלום}@*)"],
    check: (pdf) => {
      find(pdf, "שלום");
      find(pdf, "x");
    },
  },
  {
    name: "a program in the document's code theme: on its background, its head on the theme and the title's own colour",
    doc: () => doc([
      p("Themed."),
      code("value = 1  # a comment\nother = 2", { size: "10pt", width: 60, head: { title: "Setup", note: "Runs first", color: "#ffcc00" } }),
      p("After."),
    ], { codeTheme: { preset: "onedark" } }),
    source: ["\\lstset{backgroundcolor=\\color[HTML]{282C34}", "basicstyle={\\ttfamily\\fontsize{10pt}{12pt}\\selectfont\\color[HTML]{ABB2BF}}", "\\colorbox[HTML]{282C34}{\\parbox{\\dimexpr\\linewidth-2\\fboxsep\\relax}", "xrightmargin={\\dimexpr0.4\\linewidth+0.45em\\relax}"],
    check: (pdf) => {
      // The dark ground fills the head and the listing; the title stands on its own colour.
      expect(pdf.inks.get("#282c34") ?? 0).toBeGreaterThan(400);
      expect(pdf.inks.get("#ffcc00") ?? 0).toBeGreaterThan(10);
      expect(find(pdf, "Setup").yMax).toBeLessThan(find(pdf, "Runs").yMin);
      expect(find(pdf, "Runs").yMax).toBeLessThan(find(pdf, "value").yMin);
      // Narrower than the line: the listing's code ends short of the text's right edge.
      expect(find(pdf, "comment").xMax).toBeLessThan(find(pdf, "Themed.").xMin + 0.6 * 451);
    },
  },
  {
    name: "algorithm floats hold a listing: numbered, unnumbered, and under a name of their own",
    doc: () => doc([
      p("Algorithms."),
      algorithm("repeat seek until found", "Search", { lang: "pseudocode" }),
      algorithm("helper = 1", "Helper", {}, { numbered: false }),
      algorithm("final = 2", "Named", {}, { captionName: "Procedure" }),
    ]),
    source: ["\\begin{algorithm}\n", "\\DeclareFloatingEnvironment"],
    check: (pdf) => {
      const text = flat(pdf.pages.join(" "));
      expect(text).toContain("Algorithm 1: Search");
      expect(text).toContain("repeat seek until found");
      expect(text).toMatch(/(^| )Helper /);
      expect(text).not.toMatch(/\d: Helper/);
      expect(text).toContain("Procedure 2: Named");
      // Each caption stands above its code.
      expect(find(pdf, "Search").yMin).toBeLessThan(find(pdf, "seek").yMin);
    },
  },
  {
    name: "an algorithm float in a Hebrew document: named in Hebrew, its code left to right",
    doc: () => doc([p("מסמך עברי."), algorithm("count = count + 1", "ספירה", {}), box("shaded", [algorithm("boxed = 1", "בתיבה", {})])], { docLanguage: "he" }),
    source: ["\\begin{english}", "\\captionof{algorithm}"],
    check: (pdf) => {
      // Both captions carry the Hebrew name, the boxed one in place and numbered on.
      const text = flat(pdf.pages.join(" "));
      expect(text.match(/אלגוריתם/g)).toHaveLength(2);
      expect(text).toMatch(/:2\S*\s*בתיבה/);
      expect(find(pdf, "ספירה").yMin).toBeLessThan(find(pdf, "count").yMin);
      // The code reads left to right: its words in their order.
      expect(find(pdf, "count").xMin).toBeLessThan(find(pdf, "+").xMin);
    },
  },
  {
    name: "algorithm2e code in a Hebrew document is named in Hebrew",
    doc: () => doc([p("מסמך עברי."), algorithm("\\KwData{input}", "קלט", { lang: "algorithm2e" })], { docLanguage: "he" }),
    source: ["\\renewcommand{\\algorithmcfname}{אלגוריתם}"],
    check: (pdf) => {
      const line = pdf.pages.join("\n").split("\n").find((l) => l.includes("קלט"))!;
      expect(line).toContain("אלגוריתם");
      expect(line).toMatch(/\b1\b/);
    },
  },
  {
    name: "algorithm2e code in an algorithm float, beside one holding a listing",
    doc: () => doc([
      p("Both kinds."),
      algorithm("\\KwData{input}\\While{more}{take next\\;}", "Taking", { lang: "algorithm2e" }),
      algorithm("listed = 1", "Listed", {}),
      algorithm("\\KwResult{none}", "Quiet", { lang: "algorithm2e" }, { numbered: false }),
      algorithm("\\KwResult{last}", "Last", { lang: "algorithm2e" }),
    ]),
    source: ["\\begin{algorithm}[H]", "\\NoCaptionOfAlgo", "\\usepackage[ruled]{algorithm2e}"],
    check: (pdf) => {
      const text = flat(pdf.pages.join(" "));
      expect(text).toMatch(/Algorithm 1:? Taking/);
      expect(text).toContain("take next");
      expect(text).toMatch(/Algorithm 2:? Listed/);
      expect(text).toContain("listed = 1");
      expect(text).toContain("Quiet");
      expect(text).not.toMatch(/Algorithm \d:? Quiet/);
      // The unnumbered one takes no number: the next is the third.
      expect(text).toMatch(/Algorithm 3:? Last/);
    },
  },
];

compiled("programs, compiled", programCases);

const prose = (word: string, k = 12) => p(Array.from({ length: k }, (_, i) => `${word}${i}`).join(" ") + ". " + "Words run on beside the float and past it, line after line. ".repeat(6));

/// The words of the PDF on the line `w` stands on (within a line's height:
/// a caption need not sit on the grid of the text beside it).
const sameLine = (pdf: CompiledPdf, w: PdfWord, within = 2) => pdf.words.filter((x) => x.page === w.page && x !== w && Math.abs(x.yMin - w.yMin) < within);

const hebrewProse = (word: string, k = 12) => p(Array.from({ length: k }, (_, i) => `${word}${i}`).join(" ") + ". " + "מילים רצות לצד התמונה ומעבר לה, שורה אחר שורה. ".repeat(6));

const wrapCases: Case[] = [
  {
    name: "a wrapped figure: the next paragraph runs on its caption's lines, past its edge",
    doc: () => doc([prose("intro", 4), figure({ width: 30, wrap: "l" }, "Beside"), prose("beside", 30), prose("later", 30)], { docLanguage: "en" }),
    source: ["\\begin{wrapfigure}{l}{0pt}", "\\tessarelneedspace{"],
    check: (pdf) => {
      const label = find(pdf, "Beside");
      const beside = sameLine(pdf, label, 10).filter((w) => w.word !== "Figure" && w.word !== "1:");
      expect(beside.length).toBeGreaterThan(2);
      expect(beside.some((w) => w.word.startsWith("float") || w.word.startsWith("beside") || w.word === "Words")).toBe(true);
      // All of it past the float's right edge, which the caption's end does not pass.
      expect(Math.min(...beside.map((w) => w.xMin))).toBeGreaterThan(label.xMax);
    },
  },
  {
    name: "a wrapped table float compiles with text beside it",
    doc: () => doc([prose("intro", 4), tableFloat(table([row(cell("Ka"), cell("Kb")), row(cell("Kc"), cell("Kd"))]), "Small grid", { wrap: "l", wrapWidth: 30 }), prose("beside", 30), prose("later", 30)], { docLanguage: "en" }),
    source: ["\\begin{wraptable}{l}{0.30\\columnwidth}", "\\tessareltablefit{"],
    check: (pdf) => {
      const cellWord = find(pdf, "Ka");
      const beside = sameLine(pdf, cellWord).filter((w) => w.xMin > find(pdf, "Kb").xMax);
      expect(beside.length).toBeGreaterThan(2);
      expect(flat(pdf.pages.join(" "))).toContain("Table 1: Small grid");
    },
  },
  {
    name: "a float the page refuses text beside is an ordinary float",
    doc: () => doc([prose("intro", 4), figure({ width: 90, wrap: "l" }, "Too wide"), prose("after", 10)], { docLanguage: "en" }),
    source: ["\\begin{figure}[htbp]"],
    check: (pdf) => {
      const label = find(pdf, "Too");
      expect(sameLine(pdf, label).filter((w) => w.word.startsWith("after"))).toHaveLength(0);
    },
  },
  {
    name: "a wrapped figure near a page's foot goes to the next page with its text",
    doc: () => doc([...filler(9), figure({ width: 30, wrap: "l" }, "Footed"), prose("beside", 30)], { docLanguage: "en" }),
    source: ["\\begin{wrapfigure}"],
    check: (pdf) => {
      const label = find(pdf, "Footed");
      const first = find(pdf, "beside0");
      // The text before ends low on the first page; the float and its text start the next.
      const lastFiller = pdf.words.filter((w) => w.word === "Filler").pop()!;
      expect(lastFiller.page).toBe(1);
      expect(lastFiller.yMin).toBeGreaterThan(550);
      expect(label.page).toBe(2);
      expect(first.page).toBe(label.page);
      // The picture stands on the page its caption does.
      expect(pdf.images[0].page).toBe(label.page);
    },
  },
  {
    name: "a wrapped figure's caption under a name of its own, in another language, and unnumbered",
    doc: () => doc([
      prose("intro", 4),
      figure({ width: 30, wrap: "l", captionName: "Plate" }, "Named"),
      prose("first", 30),
      figure({ width: 30, wrap: "r" }, "כיתוב"),
      prose("second", 30),
      figure({ width: 30, wrap: "l", numbered: false }, "Unnumbered"),
      prose("third", 30),
    ], { docLanguage: "en" }),
    source: ["\\tessarelwrapafter{\\captionsetup{name={Plate}}}", "\\tessarelwrapafter{\\selectlanguage{hebrew}", "\\tessarelwrapafter{\\captionsetup{list=no}}"],
    check: (pdf) => {
      const text = flat(pdf.pages.join(" "));
      expect(text).toContain("Plate 1: Named");
      // The Hebrew caption carries the Hebrew name and the next number.
      const hebrew = pdf.pages.join("\n").split("\n").find((l) => l.includes("כיתוב"))!;
      expect(hebrew).toContain("איור");
      expect(hebrew).toMatch(/\b2\b/);
      expect(text).toContain("Unnumbered");
      expect(text).not.toMatch(/\d: Unnumbered/);
      for (const [word, side] of [["Named", "l"], ["כיתוב", "r"], ["Unnumbered", "l"]] as const) {
        const label = find(pdf, word);
        const beside = sameLine(pdf, label, 10).filter((w) => /^(first|second|third|Words|run|on|beside|the|float|and|past|it,|line|after|line\.)/.test(w.word));
        expect(beside.length, word).toBeGreaterThan(2);
        if (side === "l") expect(Math.min(...beside.map((w) => w.xMin)), word).toBeGreaterThan(label.xMax);
        else expect(Math.max(...beside.map((w) => w.xMax)), word).toBeLessThan(label.xMin);
      }
    },
  },
  {
    name: "wrapped floats in a right-to-left document stand on their side, the text beside them",
    doc: () => doc([
      hebrewProse("פתיחה", 4),
      figure({ width: 30, wrap: "l" }, "שמאל"),
      hebrewProse("ראשון", 30),
      figure({ width: 30, wrap: "r" }, "ימין"),
      hebrewProse("שני", 30),
      tableFloat(table([row(cell("תא"), cell("עוד"))]), "טבלה", { wrap: "r", wrapWidth: 30 }),
      hebrewProse("שלישי", 30),
    ], { docLanguage: "he" }),
    source: ["\\begin{wrapfigure}{l}{0pt}", "\\begin{wrapfigure}{r}{0pt}", "\\begin{wraptable}{r}"],
    check: (pdf) => {
      expect(pdf.images).toHaveLength(2);
      for (const [word, side] of [["שמאל", "l"], ["ימין", "r"], ["תא", "r"]] as const) {
        const label = find(pdf, word);
        const beside = sameLine(pdf, label, 10).filter((w) => /[\u05d0-\u05ea]/.test(w.word) && !["שמאל", "ימין", "תא", "עוד", "איור", "טבלה"].some((c) => w.word.includes(c) || w.word.includes([...c].reverse().join(""))));
        expect(beside.length, word).toBeGreaterThan(2);
        if (side === "l") expect(Math.min(...beside.map((w) => w.xMin)), word).toBeGreaterThan(label.xMax);
        else expect(Math.max(...beside.map((w) => w.xMax)), word).toBeLessThan(label.xMin);
      }
    },
  },
  {
    name: "a wrapped figure near a page's foot in a right-to-left document goes to the next page with its text",
    doc: () => doc([...Array.from({ length: 11 }, (_, i) => hebrewProse(`מילוי${i}`, 2)), figure({ width: 30, wrap: "l" }, "בתחתית"), hebrewProse("ליד", 30)], { docLanguage: "he" }),
    source: ["\\begin{wrapfigure}{l}"],
    check: (pdf) => {
      const label = find(pdf, "בתחתית");
      expect(label.page).toBeGreaterThan(1);
      expect(find(pdf, "ליד0").page).toBe(label.page);
      expect(pdf.images[0].page).toBe(label.page);
      // The text before ends low on the page before, too low for the float and two lines.
      const before = Math.max(...pdf.words.filter((w) => w.page === label.page - 1 && !/^\d+$/.test(w.word)).map((w) => w.yMax));
      expect(before).toBeGreaterThan(650);
      expect(before).toBeLessThan(780);
    },
  },
];

compiled("text beside floats, compiled", wrapCases);

const drawing = (code: string, attrs: Attrs, c: string) => n.figure.create({ tikz: `\\begin{tikzpicture}${code}\\end{tikzpicture}`, drawing: true, ...attrs }, caption(c));
const wideDrawing = (tag: string, width: number) => drawing(`\\draw (0,0) rectangle (20,1);\\node at (0,0.5) {${tag}L};\\node at (20,0.5) {${tag}R};`, { width, placement: "here" }, tag);
const tallDrawing = (tag: string, width: number) => drawing(`\\draw (0,0) rectangle (1,30);\\node at (0.5,0) {${tag}B};\\node at (0.5,30) {${tag}T};`, { width, placement: "here" }, tag);
const between = (pdf: CompiledPdf, a: string, b: string, axis: "x" | "y") => {
  const [p1, p2] = [find(pdf, a), find(pdf, b)];
  return axis === "x" ? Math.abs(p2.xMin + p2.xMax - p1.xMin - p1.xMax) / 2 : Math.abs(p2.yMin + p2.yMax - p1.yMin - p1.yMax) / 2;
};

const macroCases: Case[] = [
  {
    name: "a wide drawing is scaled to its width, a tall one to 0.85 of the text height",
    doc: () => doc([p("Drawings."), wideDrawing("half", 50), wideDrawing("full", 100), tallDrawing("thin", 30), n.pagebreak.create(), tallDrawing("thick", 90)]),
    source: ["\\tessareldrawingfit{0.5\\columnwidth}{0.85\\textheight}"],
    check: (pdf) => {
      expect(between(pdf, "halfL", "halfR", "x") / between(pdf, "fullL", "fullR", "x")).toBeCloseTo(0.5, 1);
      // Held by the height: the same height at either width, within the page.
      const thin = between(pdf, "thinB", "thinT", "y");
      const thick = between(pdf, "thickB", "thickT", "y");
      expect(Math.abs(thin - thick)).toBeLessThan(2);
      expect(thin).toBeLessThan(842 * 0.85);
      expect(thin).toBeGreaterThan(842 * 0.5);
    },
  },
  {
    name: "a narrow grid is spread over its wrapped float, a too wide one wraps inside it",
    doc: () => doc([
      prose("intro", 4),
      tableFloat(table([row(cell("Na"), cell("Nb"))]), "Narrow", { wrap: "l", wrapWidth: 40 }),
      prose("beside", 40),
      tableFloat(table([row(cell("Wide cell text that is far longer than the float could hold on one line"), cell("Another long cell of words that must wrap")), row(cell("end1"), cell("end2"))]), "Wide", { wrap: "l", wrapWidth: 40 }),
      prose("next", 60),
    ], { docLanguage: "en" }),
    source: ["\\tessareltablefit{"],
    check: (pdf) => {
      const na = find(pdf, "Na");
      const rightEdge = Math.min(...sameLine(pdf, na, 3).filter((w) => w.word.startsWith("beside") || /^[a-z,.]+$/.test(w.word)).map((w) => w.xMin));
      // The second column stands near the float's right edge, not beside the first.
      expect(find(pdf, "Nb").xMin - na.xMax).toBeGreaterThan((rightEdge - na.xMin) / 3);
      // The wide grid's words all stay left of the text beside it.
      const end1 = find(pdf, "end1");
      const textBeside = sameLine(pdf, end1, 3).filter((w) => w.word !== "end1" && w.word !== "end2");
      expect(textBeside.length).toBeGreaterThan(0);
      expect(Math.min(...textBeside.map((w) => w.xMin))).toBeGreaterThan(find(pdf, "end2").xMax);
    },
  },
  {
    name: "the text beside one wrapped float ends before the next begins",
    doc: () => doc([prose("intro", 4), figure({ width: 30, wrap: "l" }, "First"), p("One short line."), figure({ width: 30, wrap: "l" }, "Second"), prose("beside", 40)], { docLanguage: "en" }),
    source: ["\\tessarelwrapclear"],
    check: (pdf) => {
      expect(pdf.images).toHaveLength(2);
      expect(find(pdf, "Second").yMin).toBeGreaterThan(find(pdf, "First").yMax);
      expect(find(pdf, "beside0").yMin).toBeGreaterThan(find(pdf, "First").yMax);
    },
  },
];

compiled("the hand-written macros, compiled", macroCases);
