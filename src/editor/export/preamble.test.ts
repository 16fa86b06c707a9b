import { describe, expect, it } from "vitest";
import { schema } from "../document/schema";
import { doc, footnote, list, math, p, text } from "./fixtures";
import { documentToLatex } from "./latex";
import { fontChoice, namedMacroLines, rawTexCommands } from "./preamble";

const preambleOf = (source: string) => source.slice(0, source.indexOf("\\begin{document}"));
const macrosBlock = (tex: string) => schema.nodes.macros.create(null, schema.text(tex));

describe("the preamble's fixed order", () => {
  it("gives a plain English article only the fixed lines, in order", () => {
    const pre = preambleOf(documentToLatex(doc([p("Just text.")])));
    const order = [
      "\\documentclass[12pt]{article}", "{geometry}", "\\pagestyle{plain}", "\\usepackage{parskip}",
      "\\usepackage{amsmath,amssymb}", "\\usepackage{amsthm}", "\\usepackage{graphicx}", "\\usepackage{fontspec}",
      "\\usepackage{polyglossia}", "\\usepackage{xcolor}", "\\usepackage{soul}", "\\setmainlanguage{english}",
      "\\setmainfont{Georgia}", "\\definecolor{tessarelhl}",
    ];
    const at = order.map((line) => pre.indexOf(line));
    expect(at.every((i) => i >= 0)).toBe(true);
    expect([...at].sort((a, b) => a - b)).toEqual(at);
    // No Hebrew without Hebrew text: it would load bidi for nothing.
    for (const absent of ["hyperref", "multicol", "enumitem", "tikz", "natbib", "footmisc", "mathtools", "\\newtheorem", "arabic", "hebrew", "XeTeXcharclass", "providecommand"])
      expect(pre).not.toContain(absent);
  });

  it("loads hyperref before polyglossia when a link needs it, and configures it after", () => {
    const pre = preambleOf(documentToLatex(doc([p([text("x").mark([schema.marks.link.create({ href: "https://a.org" })])])])));
    expect(pre.indexOf("\\usepackage{hyperref}")).toBeLessThan(pre.indexOf("\\usepackage{polyglossia}"));
    expect(pre).toContain("% Hyperlinks.\n\\hypersetup{colorlinks=true,linkcolor=black,urlcolor=[RGB]{43,74,111},citecolor=black}");
  });

  it("sets two columns by the class option with flushend, more with multicol", () => {
    const two = preambleOf(documentToLatex(doc([p("x")], { columns: 2 })));
    expect(two).toContain("\\documentclass[12pt,twocolumn]{article}\n\\IfFileExists{flushend.sty}{\\usepackage{flushend}}{}");
    expect(preambleOf(documentToLatex(doc([p("x")], { columns: 3 })))).toContain("\\usepackage{multicol}");
  });

  it.each([
    ["a nomenclature", "nomenclist", ["\\usepackage{nomencl}", "\\makenomenclature"], "\\printnomenclature"],
    ["an index", "indexlist", ["\\usepackage{makeidx}", "\\makeindex"], "\\printindex"],
  ])("loads the package of %s printed with no entry in it yet", (_what, node, lines, printed) => {
    const tex = documentToLatex(doc([p("x"), schema.nodes[node].create()]));
    for (const line of lines) expect(preambleOf(tex)).toContain(line);
    expect(tex).toContain(printed);
  });

  it("puts footmisc in for notes at the foot", () => {
    expect(preambleOf(documentToLatex(doc([p([text("x"), footnote("n")])])))).toContain("\\usepackage[bottom]{footmisc}");
  });

  it("writes an empty running head for a document without a title", () => {
    const pre = preambleOf(documentToLatex(doc([p("x")], { runningHead: true })));
    expect(pre).toContain("\\usepackage{fancyhdr}\n\\pagestyle{fancy}\n\\fancyhf{}\n\\fancyhead[C]{}\n\\fancyfoot[C]{\\thepage}\n\\renewcommand{\\headrulewidth}{0pt}");
  });
});

describe("languages", () => {
  it("sets an Arabic document with maghrib numerals and English, Hebrew only where it is written", () => {
    const pre = preambleOf(documentToLatex(doc([p("هذه جملة عربية طويلة")])));
    expect(pre).toContain("\\setmainlanguage[numerals=maghrib]{arabic}\n\\setotherlanguage{english}\n\\AtBeginDocument");
    expect(pre).not.toContain("hebrew");
    expect(preambleOf(documentToLatex(doc([p("هذه جملة عربية"), p("ועוד שורה")])))).toContain("\\setotherlanguage{english}\n\\setotherlanguage{hebrew}");
    expect(pre).toContain("\\newfontfamily\\arabicfont{Amiri}[Script=Arabic,Ligatures=TeX]");
  });

  it("adds Arabic to an English document that holds some, and sets Hebrew bullets always", () => {
    expect(preambleOf(documentToLatex(doc([p("English words with سلام")])))).toContain("\\setotherlanguage[numerals=maghrib]{arabic}");
    const he = preambleOf(documentToLatex(doc([p("שלום")])));
    expect(he).toContain("\\setmainlanguage{hebrew}\n\\setotherlanguage{english}");
    expect(he).toContain("\\renewcommand{\\labelitemi}{\\ensuremath{\\bullet}}");
  });
});

describe("theorems", () => {
  const kinds = [p("T.", { layout: "Theorem" }), p("L.", { layout: "Lemma" }), p("D.", { layout: "Definition" })];
  it("shares the first kind's counter unless each kind counts on its own", () => {
    const shared = preambleOf(documentToLatex(doc(kinds)));
    expect(shared).toContain("\\theoremstyle{plain}\n\\newtheorem{thm}{Theorem}\n\\newtheorem*{thm*}{Theorem}\n\\newtheorem{lem}[thm]{Lemma}");
    expect(shared).toContain("\\theoremstyle{definition}\n\\newtheorem{defn}[thm]{Definition}");
    expect(preambleOf(documentToLatex(doc(kinds, { numberByKind: true })))).toContain("\\newtheorem{lem}{Lemma}");
  });

  it("labels kinds in the document's language, upright in Hebrew", () => {
    const pre = preambleOf(documentToLatex(doc([p("משפט חשוב", { layout: "Theorem" })])));
    expect(pre).toContain("\\theoremstyle{definition}\n\\newtheorem{thm}{משפט}");
  });
});

describe("maths packages and named macros", () => {
  it("provides \\R when a formula uses it, and not when the macros define it", () => {
    expect(preambleOf(documentToLatex(doc([p([math("x\\in\\R")])])))).toContain("\\providecommand{\\R}{\\mathbb{R}}");
    const own = preambleOf(documentToLatex(doc([macrosBlock("\\newcommand{\\R}{\\mathbf{R}}"), p([math("x\\in\\R")])])));
    expect(own).not.toContain("\\providecommand{\\R}");
    expect(own).toContain("% Document maths macros.\n\\let\\R\\relax\\newcommand{\\R}{\\mathbf{R}}");
  });

  it.each([
    ["\\blue{x}", "\\providecommand{\\blue}[1]{\\textcolor[HTML]{6495ED}{#1}}"],
    ["\\Complex", "\\providecommand{\\Complex}{\\mathbb{C}}"],
    ["\\empty", "\\providecommand{\\empty}{\\emptyset}"],
    ["\\isin", "\\providecommand{\\isin}{\\in}"],
  ])("%s", (tex, line) => expect(namedMacroLines(tex, "")).toEqual([line]));

  it("does not take a longer name for a shorter one", () => expect(namedMacroLines("\\Reals + \\Rightarrow", "")).toEqual(["\\providecommand{\\Reals}{\\mathbb{R}}"]));

  it.each([
    ["\\mathscr{A}", "\\usepackage{mathrsfs}"],
    ["\\cancel{x}", "\\usepackage{cancel}"],
    ["a\\coloneqq b", "\\usepackage{mathtools}"],
    ["\\coloncolonequals", "\\usepackage{mathtools}"],
    ["\\llbracket x\\rrbracket", "\\usepackage{stmaryrd}"],
    ["\\mathds{1}", "% Double-struck letters, as the document writes them.\n\\IfFileExists{dsfont.sty}{\\usepackage{dsfont}}{\\providecommand{\\mathds}{\\mathbb}}"],
  ])("%s loads what it needs", (tex, line) => expect(preambleOf(documentToLatex(doc([p([math(tex)])])))).toContain(line));
});

describe("layout extras", () => {
  it("defines the letter counters a list uses, with enumitem", () => {
    const pre = preambleOf(documentToLatex(doc([list("ordered_list", ["a"], { label: "hebrew" })])));
    // Its Hebrew numbers need Hebrew, though no Hebrew letter is written.
    expect(pre).toContain("\\setotherlanguage{hebrew}");
    expect(pre).toContain("% Lists numbered with letters.\n\\usepackage{enumitem}\n\\makeatletter\n\\newcommand\\@hebnum[1]{\\texthebrew{\\hebrewnumeral{#1}}}");
    expect(pre).toContain("\\AddEnumerateCounter{\\hebnum}{\\@hebnum}{ט}");
    expect(pre).not.toContain("latalph");
  });

  it("writes the space settings", () => {
    const pre = preambleOf(documentToLatex(doc([p("x")], { lineSpacing: "onehalf", numberDepth: 2, blockSpace: { paragraph: 0.5 } })));
    expect(pre).toContain("\\usepackage{setspace}\n\\onehalfspacing");
    expect(pre).toContain("\\setlength{\\parskip}{0.500\\baselineskip}");
    expect(pre).toContain("\\setcounter{secnumdepth}{1}");
  });
});

describe("the page look's colours and spacing in the preamble", () => {
  it.each<[string, string | null, boolean]>([
    ["a named colour", "teal", true],
    ["a colour in hex digits", "#ff0000", false],
    ["a colour with a capital", "Teal", false],
    ["an empty colour", "", false],
  ])("a heading colour given as %s counts: %s", (_what, color, counts) => {
    const pre = preambleOf(documentToLatex(doc([p("x")], { headingColor: color })));
    expect(pre.includes("% Every heading in one color (R83).")).toBe(counts);
    if (counts) expect(pre).toContain(`\\allsectionsfont{\\color{${color}}}`);
    expect(pre).not.toContain("[HTML]");
  });

  it.each<[string, number, string | null]>([
    ["none", 0, "\\setlength{\\parskip}{0pt}"],
    ["three quarters of a line", 0.75, "\\setlength{\\parskip}{0.750\\baselineskip}"],
    ["more than three lines", 4, null],
    ["less than none", -1, null],
  ])("a paragraph space of %s", (_what, lines, line) => {
    const pre = preambleOf(documentToLatex(doc([p("x")], { blockSpace: { paragraph: lines } })));
    if (line) expect(pre).toContain(line);
    else expect(pre).not.toMatch(/\\setlength\{\\parskip\}/);
  });
});

describe("packages bidi must see first", () => {
  it("load before the languages, their settings staying in place", () => {
    const pre = preambleOf(documentToLatex(doc([p("x")], { tableColor: "blue", captionNames: { figure: "Pic" } })));
    const languages = pre.indexOf("\\setmainlanguage");
    for (const line of ["\\usepackage{caption}", "\\usepackage{colortbl}"]) expect(pre.indexOf(line)).toBeLessThan(languages);
    expect(pre.indexOf("\\captionsetup[figure]{name={Pic}}")).toBeGreaterThan(languages);
    expect(pre).toContain("% Every table's lines in one color (R83).\n\\arrayrulecolor{blue}");
  });
});

describe("font choosers", () => {
  it("nest one level per face and close in reverse", () => {
    expect(fontChoice(["A", "B", "A"], (f) => `\\setmainfont{${f}}`, "% none")).toEqual([
      "\\IfFontExistsTF{A}{\\setmainfont{A}}{%", "  \\IfFontExistsTF{B}{\\setmainfont{B}}{%", "    % none", "  }", "}",
    ]);
  });
});

describe("commands of raw TeX in a line", () => {
  // A name the document declares itself would stop LaTeX if given first.
  it.each([
    ["each once, in order of use", ["\\fnmsep\\and ", "\\fnmsep"], "", ["fnmsep", "and"]],
    ["not one the document declares", ["\\R \\thm \\qed \\cmd"], "\\newcommand{\\R}{x}\n\\newcommand*\\thm{y}\\DeclareMathOperator{\\qed}{z}\\NewDocumentCommand{\\cmd}{m}{#1}", []],
    ["not an environment's own nor a switch of \\newif", ["\\endnote \\note \\drafttrue"], "\\newenvironment{note}{}{}\\newif\\ifdraft", []],
    ["never a conditional, a control symbol or a name with @", ["\\ifx\\a\\b\\else\\c\\fi\\ \\@gobble"], "", ["a", "b", "c"]],
  ])("%s", (_name, inLines, declaring, expected) => {
    expect(rawTexCommands(inLines, declaring)).toEqual(expected);
  });

  it("gives a command nothing defines an empty meaning only after the packages, and leaves a defined one", () => {
    const src = documentToLatex(doc([p([text("a"), schema.nodes.ert_inline.create({ tex: "\\fnmsep " }), text("b")])]));
    expect(src).toContain("\\AtBeginDocument{\\ifdefined\\fnmsep\\else\\def\\fnmsep{}\\fi}");
    expect(src.indexOf("\\AtBeginDocument{\\ifdefined")).toBeGreaterThan(src.lastIndexOf("\\usepackage"));
    expect(documentToLatex(doc([p("plain")]))).not.toContain("\\ifdefined\\");
  });
});
