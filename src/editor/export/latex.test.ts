import { describe, expect, it } from "vitest";
import { schema } from "../document/schema";
import { escapeLatex, wrapScripts } from "./escape";
import { repairFootnotes } from "./footnotes";
import { doc, display, footnote, h, list, math, p, text } from "./fixtures";
import { documentToLatex, exportLatex, sliceToLatex } from "./latex";
import { displayToLatex, mathToLatex } from "./math";

const body = (source: string) => source.slice(source.indexOf("\\begin{document}") + "\\begin{document}\n".length, source.lastIndexOf("\\end{document}")).trim();

describe("escaping", () => {
  it.each([
    ["50% of $x", "50\\% of \\$x"],
    ["a & b # c _ d { e }", "a \\& b \\# c \\_ d \\{ e \\}"],
    ["\\ ~ ^", "\\textbackslash{} \\textasciitilde{} \\textasciicircum{}"],
    ["it’s “so” ‘so’", "it's ``so'' `so'"],
    ["a–b—c…", "a--b---c\\ldots{}"],
    ["a\u00a0b\u2009c\u00add\u2011e\u200cf", "a~b\\,c\\-d\\nobreakdash-e\\textcompwordmark{}f"],
  ])("%s", (input, expected) => expect(escapeLatex(input)).toBe(expected));
});

describe("script runs", () => {
  it.each([
    ["שלום עולם and more", "\\texthebrew{שלום עולם} and more"],
    ["مرحبا بكم ok", "\\textarabic{مرحبا بكم} ok"],
    ["already \\texthebrew{שלום}", "already \\texthebrew{שלום}"],
    ["plain", "plain"],
  ])("%s", (input, expected) => expect(wrapScripts(input)).toBe(expected));

  it("marks an English word in a Hebrew paragraph, trailing space outside", () => {
    const out = body(documentToLatex(doc([p("המשפט של Euler אומר")])));
    expect(out).toBe("המשפט של \\textenglish{Euler} אומר");
  });

  it("wraps an English paragraph of a Hebrew document in its environment", () => {
    const out = body(documentToLatex(doc([p("שלום לכולם כאן"), p("An English line.")], { docLanguage: "he" })));
    expect(out).toContain("\\begin{english}\nAn English line.\n\\end{english}");
  });

  it("uses the capitalised Arabic environment, and Arabic runs in an English document", () => {
    const en = body(documentToLatex(doc([p("English text here"), p("هذه جملة عربية")])));
    expect(en).toContain("\\begin{Arabic}\nهذه جملة عربية\n\\par\\end{Arabic}");
    expect(body(documentToLatex(doc([p("the word سلام here")])))).toBe("the word \\textarabic{سلام} here");
  });
});

describe("formulas", () => {
  it.each([
    ["\\displaylines{a\\\\b}", false, "\\begin{gathered}a\\\\b\\end{gathered}"],
    ["x+\\placeholder{}", false, "x+"],
    ["x\u200f=1", false, "x=1"],
    ["x = שלום", false, "x = \\text{\\texthebrew{שלום}}"],
    ["\\text{if } x", true, "\\text{\\textenglish{if }} x"],
    ["\\text{אם } x", true, "\\text{\\texthebrew{אם} } x"],
  ])("%s (rtl %s)", (tex, rtl, expected) => expect(mathToLatex(tex, rtl)).toBe(expected));

  const f = { numbered: false, label: null, unnumbered: [], colour: null, qedhere: false };
  it.each([
    ["numbered align: one number around aligned", { ...f, tex: "\\begin{align}a&=b\\\\c&=d\\end{align}", numbered: true, label: "e" },
      "\\begin{equation}\n\\begin{aligned}\na&=b\\\\c&=d\n\\end{aligned}\\label{e}\n\\end{equation}"],
    ["unnumbered align is starred", { ...f, tex: "\\begin{align}a&=b\\end{align}" }, "\\begin{align*}\na&=b\n\\end{align*}"],
    ["alignat keeps its columns", { ...f, tex: "\\begin{alignat}{2}a&=b\\end{alignat}", numbered: true },
      "\\begin{equation}\n\\begin{alignedat}{2}\na&=b\n\\end{alignedat}\n\\end{equation}"],
    ["multline keeps itself, label inside", { ...f, tex: "\\begin{multline}a\\\\b\\end{multline}", numbered: true, label: "m" },
      "\\begin{multline}\na\\\\b\\label{m}\n\\end{multline}"],
    ["plain numbered", { ...f, tex: "x", numbered: true, label: "x" }, "\\begin{equation}\nx\\label{x}\n\\end{equation}"],
    ["plain unnumbered", { ...f, tex: "x" }, "\\[\nx\n\\]"],
    ["numbered lines without an environment take a number each, as the editor numbers them", { ...f, tex: "a\\\\b", numbered: true },
      "\\begin{gather}\na\\\\\nb\n\\end{gather}"],
    ["unnumbered lines without an environment are gathered", { ...f, tex: "a\\\\b" }, "\\[\n\\begin{gathered}a\\\\b\\end{gathered}\n\\]"],
    ["an aligned formula numbers its rows; a row left out says so, the label goes on the first number",
      { ...f, tex: "\\begin{aligned}x&=1\\\\y&=2\\\\z&=3\\end{aligned}", numbered: true, unnumbered: [0], label: "eq:a" },
      "\\begin{align}\nx&=1 \\nonumber\\\\\ny&=2\\label{eq:a}\\\\\nz&=3\n\\end{align}"],
    ["lines the program broke a formula into keep its one number",
      { ...f, tex: "\\begin{aligned}a & =b+c=\\\\ & =d\\end{aligned}", numbered: true, label: "e", autoBroken: true },
      "\\begin{equation}\n\\begin{aligned}a & =b+c=\\\\ & =d\\end{aligned}\\label{e}\n\\end{equation}"],
    ["unnumbered, they are the formula's lines", { ...f, tex: "\\begin{aligned}a & =b\\\\ & =d\\end{aligned}", autoBroken: true },
      "\\[\n\\begin{aligned}a & =b\\\\ & =d\\end{aligned}\n\\]"],
    ["alignedat keeps its columns, numbered a row each", { ...f, tex: "\\begin{alignedat}{2}a&=b\\\\c&=d\\end{alignedat}", numbered: true },
      "\\begin{alignat}{2}\na&=b\\\\\nc&=d\n\\end{alignat}"],
    ["a numbered cases is numcases, its conditions in maths", { ...f, tex: "\\begin{cases}1&x>0\\\\0&x\\le 0\\end{cases}", numbered: true },
      "\\begin{numcases}{}\n1&$x>0$\\\\\n0&$x\\le 0$\n\\end{numcases}"],
    ["an rcl array is eqnarray", { ...f, tex: "\\begin{array}{rcl}a&=&b\\\\c&=&d\\end{array}", numbered: true, unnumbered: [1] },
      "\\begin{eqnarray}\na&=&b\\\\\nc&=&d \\nonumber\n\\end{eqnarray}"],
    ["a multline whose last row is left out has no number", { ...f, tex: "\\begin{multline}a\\\\b\\end{multline}", numbered: true, unnumbered: [1] },
      "\\begin{multline*}\na\\\\b\n\\end{multline*}"],
    ["an equation holding aligned rows has one number, as the editor counts it", { ...f, tex: "\\begin{equation}\\begin{aligned}a&=b\\\\c&=d\\end{aligned}\\end{equation}", numbered: true },
      "\\begin{equation}\n\\begin{aligned}a&=b\\\\c&=d\\end{aligned}\n\\end{equation}"],
    ["a gathered formula of one numbered row stays one equation", { ...f, tex: "\\begin{gathered}a\\\\b\\end{gathered}", numbered: true, unnumbered: [1] },
      "\\begin{gather}\na\\\\\nb \\nonumber\n\\end{gather}"],
    ["qedhere before the closing", { ...f, tex: "x", qedhere: true }, "\\[\nx \\qedhere\n\\]"],
    ["colour on every cell", { ...f, tex: "\\begin{align}a&=b\\end{align}", colour: "blue" },
      "\\begin{align*}\n\\textcolor{blue}{a}&\\textcolor{blue}{=b}\n\\end{align*}"],
    ["flalign numbers its lines; unnumbered ones say so", { ...f, tex: "\\begin{flalign}a\\\\b\\end{flalign}", numbered: true, unnumbered: [0] },
      "\\begin{flalign}\na \\nonumber\\\\b\n\\end{flalign}"],
    ["each row's label stands on its row, a left-out row's too", { ...f, tex: "\\begin{gathered}a\\\\b\\\\c\\end{gathered}", numbered: true, unnumbered: [1], rowLabels: [null, "r1", "r2"] },
      "\\begin{gather}\na\\\\\nb\\label{r1} \\nonumber\\\\\nc\\label{r2}\n\\end{gather}"],
    ["the labels of the rows of a formula of one number all name it", { ...f, tex: "x", numbered: true, label: "e", rowLabels: ["r0"] },
      "\\begin{equation}\nx\\label{e}\\label{r0}\n\\end{equation}"],
  ])("%s", (_name, formula, expected) => expect(displayToLatex(formula, false)).toBe(expected));

  it("writes a strong formula in bold maths, and the formula colour", () => {
    const bold = schema.nodes.math_inline.create({ tex: "x" }, null, [schema.marks.strong.create()]);
    expect(body(documentToLatex(doc([p([bold])])))).toBe("{\\boldmath$x$}");
    expect(body(documentToLatex(doc([p([math("x")])], { formulaColor: "red" })))).toBe("$\\textcolor{red}{x}$");
  });
});

describe("subequations", () => {
  const group = (name: string, label: string | null = null) => ({ subequations: { group: name, label } });
  it("wraps each run of one group in amsmath's environment, its label first", () => {
    const out = body(documentToLatex(doc([
      display("a", { numbered: true, ...group("g1", "eq:all") }), display("b", { numbered: true, ...group("g1", "eq:all") }),
      display("c", { numbered: true, ...group("g2") }), p("Between."), display("d", { numbered: true }),
    ])));
    expect(out).toBe([
      "\\begin{subequations}\\label{eq:all}", "\\begin{equation}\na\n\\end{equation}", "\\begin{equation}\nb\n\\end{equation}", "\\end{subequations}",
      "\\begin{subequations}", "\\begin{equation}\nc\n\\end{equation}", "\\end{subequations}\n\n\\vspace{-\\parskip}", "Between.", "\\begin{equation}\nd\n\\end{equation}",
    ].join("\n"));
  });

  it("opens and closes a group a selection cuts inside the selection", () => {
    const d = doc([display("a", { numbered: true, ...group("g") }), display("b", { numbered: true, ...group("g") }), p("x")]);
    const second = d.child(0).nodeSize;
    expect(sliceToLatex(d, second, d.content.size)).toBe("\\begin{subequations}\n\\begin{equation}\nb\n\\end{equation}\n\\end{subequations}\n\nx");
  });
});

describe("theorem groups", () => {
  it("gathers a theorem, its formula and a second paragraph into one environment", () => {
    const out = body(documentToLatex(doc([p("First.", { layout: "Theorem" }), display("x"), p("Second.", { layout: "Theorem" })])));
    expect(out).toBe("\\begin{thm}\nFirst.\n\n\\[\nx\n\\]\n\nSecond.\n\\end{thm}");
  });

  it("starts a new environment at a label, and at opens", () => {
    for (const attrs of [{ label: "t2" }, { opens: true }]) {
      const out = body(documentToLatex(doc([p("A.", { layout: "Theorem" }), p("B.", { layout: "Theorem", ...attrs })])));
      expect(out.match(/\\begin\{thm\}/g)).toHaveLength(2);
    }
  });

  it("puts \\qedhere into a proof that ends with a formula, and titles in braces when they hold ]", () => {
    const out = body(documentToLatex(doc([p("Clear.", { layout: "Proof", title: "of [1]" }), display("x=y")])));
    expect(out).toBe("\\begin{proof}[{of [1]}]\nClear.\n\n\\[\nx=y \\qedhere\n\\]\n\\end{proof}");
  });

  it("writes a starred layout's starred environment", () => {
    expect(body(documentToLatex(doc([p("A.", { layout: "Lemma*" })])))).toBe("\\begin{lem*}\nA.\n\\end{lem*}");
  });
});

describe("indentation", () => {
  it.each([
    ["an English block in an English document", "Indented", {}, "l"],
    ["a Hebrew block in a Hebrew document (LaTeX mirrors its margins)", "שורה מוזחת", {}, "l"],
    ["an English block in a Hebrew document", "English", { docLanguage: "he" }, "r"],
  ])("%s", (_name, line, settings, side) => {
    const out = body(documentToLatex(doc([p(line, { indent: 2 })], settings)));
    expect(out).toContain(`\\begin{tessarelindent}{3.00em}{${side}}`);
  });

  it("shares one environment between consecutive blocks of one step", () => {
    const out = body(documentToLatex(doc([p("a", { indent: 1 }), p("b", { indent: 1 }), p("c")])));
    expect(out).toBe("\\begin{tessarelindent}{1.50em}{l}\na\n\nb\n\\end{tessarelindent}\n\nc");
  });
});

describe("notes", () => {
  it("moves a caption's footnote after its float, counter stepped back", () => {
    const src = "\\begin{figure}\n\\caption{A cat\\footnote{Mine.}}\n\\end{figure}";
    expect(repairFootnotes(src)).toBe(
      "\\begin{figure}\n\\caption[A cat]{A cat\\protect\\footnotemark{}}\n\\end{figure}\n\\addtocounter{footnote}{-1}\\stepcounter{footnote}\\footnotetext{Mine.}");
  });

  it("gives a heading holding a note a short title without it", () => {
    const out = body(documentToLatex(doc([schema.nodes.heading.create({ level: 2 }, [text("Intro"), footnote("n")])])));
    expect(out).toBe("\\section[Intro]{Intro\\footnote{n}}");
  });

  it("collects notes at the end when asked, and in two columns", () => {
    for (const settings of [{ footnotes: "end" }, { columns: 2 }]) {
      const src = documentToLatex(doc([p([text("x"), footnote("n")])], settings));
      expect(body(src)).toBe("x\\endnote{n}\n\n\\theendnotes");
      expect(src).toContain("\\IfFileExists{endnotes.sty}");
    }
  });
});

describe("blocks and inline nodes", () => {
  it.each([
    ["heading with label and short title", h(2, "Long", { label: "s", short: "S" }), "\\section[S]{Long}\n\\label{s}"],
    ["starred heading listed in the contents", h(3, "Aside", { starred: true, contents: true }), "\\subsection*{Aside}\n\\addcontentsline{toc}{subsection}{Aside}"],
    ["numbered list with a start", list("ordered_list", ["a", "b"], { order: 3 }), "\\begin{enumerate}[start=3]\n  \\item a\n  \\item b\n\\end{enumerate}"],
    ["bullets", list("bullet_list", ["a"]), "\\begin{itemize}\n  \\item a\n\\end{itemize}"],
    ["a centred paragraph", p("c", { align: "center" }), "\\begin{center}\nc\n\\end{center}"],
    ["a page break", schema.nodes.pagebreak.create({ kind: "clearpage" }), "\\clearpage"],
    ["a rule", schema.nodes.hrule.create(), "\\noindent\\rule{\\linewidth}{0.4pt}"],
    ["a custom vertical space", schema.nodes.vspace.create({ size: "custom", length: "1.23456 cm" }), "\\vspace{1.2346cm}"],
    ["an unusable length writes nothing", schema.nodes.vspace.create({ size: "custom", length: "wide" }), ""],
    ["a comment note", schema.nodes.note.create({ kind: "note" }, p("line")), "% line"],
    ["a greyed note", schema.nodes.note.create({ kind: "greyed" }, p("grey")), "{\\color{tessarelnote}\ngrey\n}"],
    ["a switched-off branch", schema.nodes.branch.create({ name: "Draft" }, p("x")), "% Branch Draft — switched off in this document.\n% x"],
    ["a figure is marked as left out", schema.nodes.figure.createAndFill()!, "% [Not exported] a figure stood here; this version of the LaTeX export does not write it yet."],
  ])("%s", (_name, node, expected) => {
    const settings = _name.includes("branch") ? { branchesOff: ["Draft"] } : {};
    expect(body(documentToLatex(doc([node], settings)))).toBe(expected);
  });

  it.each([
    ["link equal to its address", text("example.org"), "link", { href: "https://example.org" }, "\\url{https://example.org}"],
    ["link with words", text("see"), "link", { href: "https://x.org/a#b%c" }, "\\href{https://x.org/a\\#b\\%c}{see}"],
    ["hex colour", text("c"), "textcolor", { color: "#a0b1c2" }, "\\textcolor[HTML]{A0B1C2}{c}"],
    ["named size", text("s"), "fontsize", { size: "larger" }, "{\\Large s}"],
    ["points", text("s"), "fontsize", { size: "10pt" }, "{\\fontsize{10pt}{12pt}\\selectfont s}"],
    ["a named face", text("f"), "family", { family: "face", face: "Noto Sans 2" }, "{\\qxfaceNotoSansX f}"],
  ])("%s", (_name, node, mark, attrs, expected) => {
    const marked = node.mark([schema.marks[mark].create(attrs)]);
    expect(body(documentToLatex(doc([p([marked])])))).toBe(expected);
  });

  it.each([
    ["raw TeX in a line is written as it is", schema.nodes.ert_inline.create({ tex: "\\vspace{4mm}\\textcircled{w}" }), "a \\vspace{4mm}\\textcircled{w} b"],
    ["a shortcut names its function", schema.nodes.shortcut.create({ command: "math-mode" }), "a \\texttt{math-mode} b"],
    ["a logo is no text to escape", schema.nodes.logo.create({ name: "LaTeX" }), "a \\LaTeX{} b"],
  ])("%s", (_name, node, expected) => {
    expect(body(documentToLatex(doc([p([text("a "), node, text(" b")])])))).toBe(expected);
  });

  // Raw TeX in a line set in a font: written inside the words' own font
  // group where the pieces and words balance, piece by piece where not.
  it.each([
    ["an accent between italic letters", [["r", true], ["\\'", true, "raw"], ["e", true]], "\\emph{r\\'e} b"],
    ["a group opened and closed in italics", [["a", true], ["{\\bfseries ", true, "raw"], ["b", true], ["}", true, "raw"]], "\\emph{a{\\bfseries b}} b"],
    ["a group that closes outside the italics", [["a", true], ["{\\bfseries ", true, "raw"], ["b", true], ["c", false], ["}", false, "raw"]], "\\emph{a}{\\bfseries \\emph{b}c} b"],
  ] as const)("%s", (_name, pieces, expected) => {
    const em = [schema.marks.em.create()];
    const nodes = pieces.map(([t, italic, raw]) => {
      const marks = italic ? em : [];
      return raw ? schema.nodes.ert_inline.create({ tex: t }, null, marks) : text(t).mark(marks);
    });
    expect(body(documentToLatex(doc([p([...nodes, text(" b")])])))).toBe(expected);
  });

  it("writes a heading's index entries after it, never in its title", () => {
    const heading = schema.nodes.heading.create({ level: 1 }, [
      text("Floats"), schema.nodes.indexentry.create({ term: "Floats", sub: "Figures" }), text(" and tables"), schema.nodes.indexentry.create({ term: "Tables" }),
    ]);
    expect(body(documentToLatex(doc([heading])))).toBe("\\chapter{Floats and tables}\n\\index{Floats!Figures}\\index{Tables}");
  });

  it("puts \\leavevmode before a break that opens a blank paragraph", () => {
    expect(body(documentToLatex(doc([p([schema.nodes.hard_break.create(), text("x")])])))).toBe("\\leavevmode\\\\\nx");
  });

  it("joins a displayed formula to the paragraph before it, and steps back the skip after it", () => {
    expect(body(documentToLatex(doc([p("a"), display("x"), p("b")])))).toBe("a\n\\[\nx\n\\]\n\n\\vspace{-\\parskip}\nb");
  });
});

describe("the whole source", () => {
  it("writes the title block after the preamble and \\maketitle first; no Date block, no date", () => {
    const src = documentToLatex(doc([p("T", { layout: "Title" }), p("Me", { layout: "Author" }), p("Uni", { layout: "Address" }), p("x")]));
    expect(src).toContain("% The title block.\n\\title{T}\n\\author{Me \\\\ Uni}\n\\date{}\n\n\\begin{document}\n\\maketitle\n\nx\n\n\\end{document}\n");
    expect(documentToLatex(doc([p("T", { layout: "Title" }), p("1 May 2026", { layout: "Date" })]))).toContain("\\title{T}\n\\date{1 May 2026}\n");
  });

  it("adds the document's own preamble and the alignment command", () => {
    const src = documentToLatex(doc([p("x")], { preamble: "\\usepackage{xspace}", docAlign: "left" }));
    expect(src).toContain("% The document's own preamble (Document › LaTeX preamble).\n\\usepackage{xspace}");
    expect(src).toContain("\\begin{document}\n\\raggedright\nx");
  });

  it("wraps more than two columns in multicols", () => {
    expect(body(documentToLatex(doc([p("x")], { columns: 3 })))).toBe("\\begin{multicols}{3}\nx\n\\end{multicols}");
  });
});

describe("copying a selection", () => {
  const d = doc([p("Hello 50% world"), p("second")]);
  it("inside one paragraph gives its inline LaTeX only", () => expect(sliceToLatex(d, 7, 11)).toBe("50\\%"));
  it("across blocks gives the blocks joined by blank lines", () => expect(sliceToLatex(d, 2, d.content.size - 2)).toBe("Hello 50\\% world\n\nsecond"));
});

describe("what the export leaves out", () => {
  const n = schema.nodes;
  const caption = () => n.caption.create(null, schema.text("A caption"));
  const table = () => n.table.create(null, n.table_row.create(null, n.table_cell.create(null, p("cell"))));
  // Raw TeX written for another package's rows cannot stand in a cell.
  const rawTable = () => n.table.create(null, n.table_row.create(null, n.table_cell.create(null, n.ert.create(null, schema.text("\\caption*{Raw}\\\\")))));
  const mixed = doc([
    p("Before."),
    n.figure.create({ name: "plot.png" }, caption()),
    table(),
    n.code_block.create({ lang: "c" }, schema.text("int main(void) { return 0; }")),
    rawTable(),
    n.code_float.create({ kind: "algorithm" }, [caption(), n.code_block.create({ lang: "pseudocode" }, schema.text("repeat x until y"))]),
    n.box.create(null, p("Boxed text that must not vanish.")),
    n.figure.create({ name: "other.png" }, caption()),
    p("After."),
  ]);

  it("lists a figure without its picture and a table it cannot write, with counts, in the order first met; tables, programs, algorithms and boxes are written", () => {
    const { leftOut } = exportLatex(mixed);
    expect(leftOut.map((l) => [l.node, l.one, l.count])).toEqual([
      ["figure", "a figure", 2],
      ["table", "a table", 1],
    ]);
  });

  it("keeps a comment where each stood, and the text around them", () => {
    const written = body(exportLatex(mixed).latex);
    expect(written.match(/% \[Not exported\] a figure stood here/g)).toHaveLength(2);
    expect(written).toContain("% [Not exported] a table stood here");
    expect(written).toContain("int main(void) { return 0; }");
    expect(written).toContain("repeat x until y");
    expect(written).toContain("Boxed text that must not vanish.");
    expect(written.startsWith("Before.")).toBe(true);
    expect(written.endsWith("After.")).toBe(true);
  });

  it("lists nothing for a document it writes whole, and finds blocks inside lists and quotes", () => {
    expect(exportLatex(doc([p("Plain."), display("x=1")])).leftOut).toEqual([]);
    const nested = doc([n.blockquote.create(null, [p("q"), table(), rawTable()]), n.bullet_list.create(null, n.list_item.create(null, [p("i"), rawTable()]))]);
    expect(exportLatex(nested).leftOut).toEqual([{ node: "table", one: "a table", many: "tables", count: 2 }]);
  });
});

describe("letters", () => {
  it("sets the letter commands inside a letter environment, with no title page", () => {
    const letter = documentToLatex(doc([p("Jo Writer", { layout: "Address" }), p("Dear Sam,", { layout: "Opening" }), p("Text."), p("Yours,", { layout: "Closing" })], { docClass: "letter" }));
    expect(body(letter)).toBe("\\begin{letter}{}\nJo Writer\n\n\\opening{Dear Sam,}\n\nText.\n\n\\closing{Yours,}\n\\end{letter}");
    expect(letter).not.toContain("\\maketitle");
  });

  it("writes letter layouts as plain paragraphs in a class that has no letter commands", () => {
    expect(body(documentToLatex(doc([p("Dear Sam,", { layout: "Opening" })])))).toBe("Dear Sam,");
  });
});

describe("the spacing of a formula's lines in the export", () => {
  const aligned = "\\begin{aligned}a&=b\\\\c&=d\\\\[2pt]e&=f\\end{aligned}";
  it.each([
    ["the document's 1.5x in a 12 pt document adds 8.75 pt", {}, { mathRowGap: "1.5x", fontSize: 12 },
      "\\[\n\\begin{aligned}a&=b\\\\[8.8pt]c&=d\\\\[2pt]e&=f\\end{aligned}\n\\]"],
    ["the formula's own 18pt adds 0.5 pt, whatever the document says", { rowGap: "18pt" }, { mathRowGap: "2x", fontSize: 12 },
      "\\[\n\\begin{aligned}a&=b\\\\[0.5pt]c&=d\\\\[2pt]e&=f\\end{aligned}\n\\]"],
    ["numbered lines take the gap too", { numbered: true, rowGap: 3 }, {},
      "\\begin{align}\na&=b\\\\[3.0pt]\nc&=d\\\\[2pt]e&=f\n\\end{align}"],
    ["a bracket after a blank stays the row's text", { numbered: true }, {}, "\\begin{align}\na&=b\\\\\nc&=d\\\\\n{}[2]e&=f\n\\end{align}", "\\begin{aligned}a&=b\\\\c&=d\\\\ [2]e&=f\\end{aligned}"],
    ["single spacing writes nothing", { rowGap: "1x" }, { mathRowGap: 4 },
      "\\[\n\\begin{aligned}a&=b\\\\c&=d\\\\[2pt]e&=f\\end{aligned}\n\\]"],
  ])("%s", (_n, attrs, settings, expected, tex = aligned) => {
    const formula = display(tex, attrs);
    expect(body(documentToLatex(doc([formula], settings)))).toBe(expected);
    // The gap is the export's: the formula's own LaTeX stays as it was.
    expect(formula.attrs.tex).toBe(tex);
  });
});

describe("aligned formulas that must stay themselves", () => {
  const f = { numbered: true, label: null, unnumbered: [], colour: null, qedhere: false };
  it.each([
    ["text between the lines", "\\begin{align}a&=b\\intertext{so}c&=d\\end{align}", "\\begin{align}\na&=b\\intertext{so}c&=d\n\\end{align}"],
    ["a label on each line", "\\begin{align}a&=b\\label{x}\\\\c&=d\\label{y}\\end{align}", "\\begin{align}\na&=b\\label{x}\\\\c&=d\\label{y}\n\\end{align}"],
  ])("%s", (_n, tex, expected) => expect(displayToLatex({ ...f, tex }, false)).toBe(expected));
});

describe("a formula coloured by a hexadecimal colour", () => {
  it("writes the colour in xcolor's HTML model", async () => {
    const { mathToLatex } = await import("./math");
    expect(mathToLatex("\\textcolor{#336699}{x+1}", false)).toBe("\\textcolor[HTML]{336699}{x+1}");
    expect(mathToLatex("\\textcolor{red}{x}", false)).toBe("\\textcolor{red}{x}");
  });
});
