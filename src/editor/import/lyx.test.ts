import { describe, expect, it } from "vitest";
import { readFileSync, readdirSync } from "node:fs";
import { join } from "node:path";
import type { Node as PMNode } from "prosemirror-model";
import { isLyx, readLyx, reorderLatinRuns } from "./lyx";
import { countNumbers } from "../document/numbering";
import { packFile, unpackFile } from "../document/tsrlFile";
import { readStoredDocument } from "../document/storedDocument";

/// A LyX file around a body (and optional header lines).
const lyx = (body: string, header = "") =>
  `#LyX 2.3 created this file. For more info see https://www.lyx.org/\n\\lyxformat 544\n\\begin_document\n\\begin_header\n${header}\n\\end_header\n\n\\begin_body\n\n${body}\n\\end_body\n\\end_document\n`;
const layout = (name: string, ...lines: string[]) => `\\begin_layout ${name}\n${lines.join("\n")}\n\\end_layout\n`;

function find(doc: PMNode, test: (n: PMNode) => boolean): PMNode | undefined {
  let found: PMNode | undefined;
  doc.descendants((n) => {
    if (!found && test(n)) found = n;
    return !found;
  });
  return found;
}

describe("LyX reader", () => {
  it("recognises a LyX file by its start", () => {
    expect(isLyx(lyx(""))).toBe(true);
    expect(isLyx("\\lyxformat 413\n")).toBe(true);
    expect(isLyx("\\documentclass{article}")).toBe(false);
  });

  it("opens a file without a body empty, with one problem", () => {
    const r = readLyx("#LyX 2.3 created this file.\n\\lyxformat 544\n\\begin_document\n\\end_document\n");
    expect(r.skipped).toEqual(["This file has no document body — it may be damaged."]);
    expect(r.doc.childCount).toBe(1);
    expect(r.doc.firstChild!.content.size).toBe(0);
  });

  it("puts English words stored in reverse order in a Hebrew paragraph back in order", () => {
    const r = readLyx(lyx(layout("Standard", "שלום world hello שלום"), "\\language hebrew"));
    expect(r.doc.firstChild!.textContent).toBe("שלום hello world שלום");
    expect(reorderLatinRuns("א one ב")).toBe("א one ב");
    expect(reorderLatinRuns("a b c")).toBe("a b c");
  });

  it("reads an Enumerate run with the item label a. as a lettered list", () => {
    const item = (t: string) => layout("Enumerate", "\\begin_inset Argument item:1\nstatus open\n", layout("Plain Layout", "a."), "\\end_inset", "", t);
    const r = readLyx(lyx(item("one") + item("two") + layout("Standard", "after")));
    const list = r.doc.firstChild!;
    expect(list.type.name).toBe("ordered_list");
    expect(list.attrs.label).toBe("alpha");
    expect(list.childCount).toBe(2);
    expect(r.doc.child(1).textContent).toBe("after");
  });

  it.each([
    ["\\paperfontsize default", { fontSize: 10 }],
    ["\\paperfontsize 11", { fontSize: 11 }],
    ["\\textclass scrreprt", { docClass: "report" }],
    ["\\textclass beamer", { docClass: "auto" }],
    ["\\papersize a5paper", { paper: "a5" }],
    ["\\papersize default", { paper: "letter" }],
    ["\\spacing other 1.3", { lineSpacing: 1.3 }],
    ["\\spacing onehalf", { lineSpacing: "onehalf" }],
    ["", { paraSep: "indent" }],
    ["\\paragraph_separation skip", { paraSep: "skip" }],
    ["\\use_geometry true\n\\topmargin 2cm\n\\leftmargin 1in", { margins: { top: 20, bottom: 21.2, left: 25.4, right: 25.4 } }],
  ])("header %j", (header, settings) => {
    expect(readLyx(lyx(layout("Standard", "x"), header)).doc.attrs).toMatchObject(settings);
  });

  it("keeps a table float's caption as a paragraph when it holds no table, and says so", () => {
    const body = layout("Standard",
      "\\begin_inset Float table", "wide false", "status open", "",
      layout("Plain Layout", "\\begin_inset Caption Standard", "", layout("Plain Layout", "Results"), "\\end_inset"),
      "\\end_inset");
    const r = readLyx(lyx(body));
    expect(r.skipped).toEqual(["A table float with no table in it — its caption was kept as a line of text."]);
    expect(r.doc.firstChild!.type.name).toBe("paragraph");
    expect(r.doc.firstChild!.textContent).toBe("Results");
  });

  it("reads formulas, marks, special characters and a heading's label", () => {
    const body = layout("Section", "Intro", "\\begin_inset CommandInset label", "LatexCommand label", 'name "sec:intro"', "", "\\end_inset") +
      layout("Standard", "A ", "\\series bold", "bold", "\\series default", " \\SpecialChar LaTeX", " and ",
        "\\begin_inset Formula $x^2$", "\\end_inset", "", " then", "\\begin_inset Formula \\[", "E=mc^2", "\\]", "\\end_inset", "", "after.");
    const r = readLyx(lyx(body));
    expect(r.doc.child(0).attrs).toMatchObject({ level: 2, layout: "Section", label: "sec:intro" });
    const p = r.doc.child(1);
    expect(p.textContent).toBe("A bold LaTeX and  then");
    expect(find(p, (n) => n.isText && n.text === "bold")!.marks.map((m) => m.type.name)).toEqual(["strong"]);
    expect(find(p, (n) => n.type.name === "math_inline")!.attrs.tex).toBe("x^2");
    expect(r.doc.child(2).attrs.tex).toBe("E=mc^2");
    expect(r.doc.child(3).textContent).toBe("after.");
  });

  // Each inset as what it is, not as words spliced into its sentence.
  const inset = (...lines: string[]) => ["\\begin_inset " + lines[0], ...lines.slice(1), "\\end_inset", ""];
  const plain = (...lines: string[]) => ["\\begin_layout Plain Layout", ...lines, "\\end_layout", ""];
  it.each([
    ["an index entry with a sub-entry", inset("Index idx", "status collapsed", "", ...plain("Bracket size ! manual")),
      { type: "indexentry", attrs: { term: "Bracket size", sub: "manual", see: null } }],
    ["an index entry sorted apart and pointing elsewhere", inset("Index idx", "status collapsed", "", ...plain("alpha@Alpha|see{Greek}")),
      { type: "indexentry", attrs: { term: "Alpha", sub: "", see: "Greek", seeKind: "see" } }],
    ["an index entry pointing elsewhere through raw TeX", inset("Index idx", "status collapsed", "", ...plain("Frames|see", ...inset("ERT", "status collapsed", "", ...plain("{")), "Boxes", ...inset("ERT", "status collapsed", "", ...plain("}")))),
      { type: "indexentry", attrs: { term: "Frames", see: "Boxes", seeKind: "see" } }],
    ["a shortcut", inset("Info", 'type  "shortcuts"', 'arg   "math-mode"'), { type: "shortcut", attrs: { command: "math-mode" } }],
    ["the AMS logo", inset("ERT", "status collapsed", "", ...plain("", "\\backslash", "AmS ")), { type: "logo", attrs: { name: "AmS" } }],
    ["raw TeX in a line", inset("ERT", "status collapsed", "", ...plain("", "\\backslash", "displaystyle")), { type: "ert_inline", attrs: { tex: "\\displaystyle" } }],
  ])("reads %s as a node of its own", (_name, lines, node) => {
    const r = readLyx(lyx(layout("Standard", "Before ", ...lines, " after.")));
    const par = r.doc.firstChild!;
    expect(par.textContent).toBe("Before  after.");
    expect(find(par, (n) => n.type.name === node.type)?.attrs).toMatchObject(node.attrs);
    expect(r.skipped).toEqual([]);
  });

  it("reads a page break as a break and the preamble as the macros, with no words of either in the text", () => {
    const header = "\\begin_preamble\n\\newcommand{\\gr}{\\Longrightarrow}\n\\usepackage{calc}\n\\end_preamble";
    const r = readLyx(lyx(layout("Standard", "One") + layout("Standard", ...inset("Newpage newpage")) + layout("Standard", "Two"), header));
    expect(r.doc.child(0).type.name).toBe("macros");
    expect(r.doc.child(0).textContent).toBe("\\newcommand{\\gr}{\\Longrightarrow}\n\\usepackage{calc}");
    expect(r.doc.child(0).attrs.open).toBe(false);
    expect([...Array(r.doc.childCount - 1).keys()].map((i) => r.doc.child(i + 1).type.name)).toEqual(["paragraph", "pagebreak", "paragraph"]);
  });

  it("lists what it could not bring across", () => {
    const body = layout("Standard", "See",
      "\\begin_inset CommandInset citation", "LatexCommand cite", 'key "knuth84"', "", "\\end_inset", "",
      "\\begin_inset Graphics", "", "\\end_inset", "",
      "\\begin_inset Info", 'type  "icon"', 'arg   "math-insert"', "\\end_inset");
    expect(readLyx(lyx(body)).skipped).toEqual([
      "A citation (knuth84) — bibliographies are not in Tessarel yet.",
      "A picture with no filename in it.",
      "An Info inset had nothing that could come across.",
    ]);
  });
});

function lyxFiles(dir: string): string[] {
  // Links are not followed (the package ships some that point nowhere).
  return readdirSync(dir, { withFileTypes: true }).flatMap((e) => {
    const path = join(dir, e.name);
    if (e.isDirectory()) return lyxFiles(path);
    return e.isFile() && e.name.endsWith(".lyx") ? [path] : [];
  });
}

/// A displayed formula inset as LyX writes it.
const formula = (...lines: string[]) => `\\begin_inset Formula \n${lines.join("\n")}\n\\end_inset\n`;
/// LyX's Subequations inset around paragraph lines.
const subequations = (...lines: string[]) => `\\begin_inset Flex Subequations\nstatus open\n\n${layout("Plain Layout", ...lines)}\n\\end_inset\n`;
const label = (name: string) => `\\begin_inset CommandInset label\nLatexCommand label\nname "${name}"\n\n\\end_inset\n`;
const eqref = (name: string) => `\\begin_inset CommandInset ref\nLatexCommand eqref\nreference "${name}"\n\n\\end_inset\n`;

describe("LyX formulas in plain TeX's forms", () => {
  it("come in as the environments the formula editor reads, a matrix surviving a save and a reload", () => {
    const doc = readLyx(lyx(layout("Standard", "A norm ", "\\begin_inset Formula $\\|v\\|$", "\\end_inset", "", " and", formula("\\[", "M=\\pmatrix{1&0\\cr0&1}", "\\]")))).doc;
    const texts: string[] = [];
    doc.descendants((n) => { if (n.type.name.startsWith("math_")) texts.push(n.attrs.tex); });
    expect(texts).toEqual(["\\Vert v\\Vert", "M=\\begin{pmatrix}1&0\\\\0&1\\end{pmatrix}"]);
    const again = readStoredDocument(doc.toJSON());
    expect(again.ok && again.doc.eq(doc)).toBe(true);
  });
});

describe("LyX equations of rows and subequations are numbered once, as LaTeX numbers them", () => {
  // Each case: the body, then for every displayed formula its stored LaTeX
  // and its numbers by row as the editor draws them (LaTeX's own numbers
  // for the file, counted by hand), and what references show.
  const cases: { name: string; body: string; formulas: { tex: string; numbers: string[] }[]; refs?: Record<string, string> }[] = [
    {
      name: "gather numbers each row",
      body: layout("Standard", formula("\\begin{gather}", "A=1\\\\", "X=\\textrm{-}1", "\\end{gather}")),
      formulas: [{ tex: "\\begin{gathered}\nA=1\\\\\nX=\\textrm{-}1\n\\end{gathered}", numbers: ["1", "2"] }],
    },
    {
      name: "align leaves out a row with \\nonumber, and a row's label names that row",
      body: layout("Standard", formula("\\begin{align}", "a & =b\\nonumber \\\\", "c & =d\\label{eq:c}\\\\", "e & =f\\notag \\\\", "g & =h\\label{eq:g}", "\\end{align}"))
        + layout("Standard", "see ", eqref("eq:c"), " and ", eqref("eq:g")),
      formulas: [{ tex: "\\begin{aligned}\na & =b\\\\\nc & =d\\\\\ne & =f\\\\\ng & =h\n\\end{aligned}", numbers: ["", "1", "", "2"] }],
      refs: { "eq:c": "1", "eq:g": "2" },
    },
    {
      name: "alignat keeps its pairs",
      body: layout("Standard", formula("\\begin{alignat}{2}", "a & =b & \\quad c & =d\\\\", "e & =f & g & =h", "\\end{alignat}")),
      formulas: [{ tex: "\\begin{alignedat}{2}\na & =b & \\quad c & =d\\\\\ne & =f & g & =h\n\\end{alignedat}", numbers: ["1", "2"] }],
    },
    {
      name: "eqnarray becomes three columns numbered by row",
      body: layout("Standard", formula("\\begin{eqnarray}", "x & = & 1\\nonumber \\\\", " & = & 2\\label{eq:two}", "\\end{eqnarray}")),
      formulas: [{ tex: "\\begin{array}{rcl}\nx & = & 1\\\\\n& = & 2\n\\end{array}", numbers: ["", "1"] }],
      refs: { "eq:two": "1" },
    },
    {
      name: "starred environments have no numbers and stay as they are",
      body: layout("Standard", formula("\\begin{align*}", "a & =b\\\\", "c & =d", "\\end{align*}"), formula("\\begin{gather*}", "a\\\\", "b", "\\end{gather*}"),
        formula("\\begin{equation}", "z", "\\end{equation}")),
      formulas: [
        { tex: "\\begin{align*}\na & =b\\\\\nc & =d\n\\end{align*}", numbers: [] },
        { tex: "\\begin{gather*}\na\\\\\nb\n\\end{gather*}", numbers: [] },
        { tex: "z", numbers: ["1"] },
      ],
    },
    {
      name: "subequations share one number with letters, rows too, and the counter goes on after them",
      body: layout("Standard", formula("\\begin{equation}", "A", "\\end{equation}"))
        + layout("Standard", subequations(label("eq:all"), formula("\\begin{equation}", "B\\label{eq:b}", "\\end{equation}"),
          formula("\\begin{eqnarray}", "C & = & 1\\\\", " & = & 2\\nonumber \\\\", " & = & 3\\label{eq:c3}", "\\end{eqnarray}")))
        + layout("Standard", formula("\\begin{equation}", "D", "\\end{equation}"))
        + layout("Standard", eqref("eq:all"), eqref("eq:b"), eqref("eq:c3")),
      formulas: [
        { tex: "A", numbers: ["1"] },
        { tex: "B", numbers: ["2a"] },
        { tex: "\\begin{array}{rcl}\nC & = & 1\\\\\n& = & 2\\\\\n& = & 3\n\\end{array}", numbers: ["2b", "", "2c"] },
        { tex: "D", numbers: ["3"] },
      ],
      refs: { "eq:all": "2", "eq:b": "2a", "eq:c3": "2c" },
    },
    {
      name: "an equation with its own tag shows the tag, counts nothing, and its label names the tag",
      body: layout("Standard", formula("\\begin{equation}", "A+B=C\\tag{something}\\label{eq:tag}", "\\end{equation}"),
        formula("\\begin{equation}", "D", "\\end{equation}")) + layout("Standard", eqref("eq:tag")),
      formulas: [{ tex: "A+B=C\\tag{something}", numbers: [] }, { tex: "D", numbers: ["1"] }],
      refs: { "eq:tag": "something" },
    },
    {
      name: "two groups of subequations side by side stay two",
      body: layout("Standard", subequations(formula("\\begin{equation}", "a", "\\end{equation}")), subequations(formula("\\begin{equation}", "b", "\\end{equation}"))),
      formulas: [{ tex: "a", numbers: ["1a"] }, { tex: "b", numbers: ["2a"] }],
    },
  ];

  it.each(cases.map((c) => [c.name, c]))("%s", (_name, c) => {
    const { doc } = readLyx(lyx(c.body));
    const state = countNumbers(doc);
    const formulas: { tex: string; numbers: string[] }[] = [];
    doc.descendants((n, pos) => {
      if (n.type.name === "math_display") formulas.push({ tex: n.attrs.tex, numbers: state.entries.find((e) => e.pos === pos)?.numbers ?? [] });
    });
    expect(formulas).toEqual(c.formulas);
    for (const [target, number] of Object.entries(c.refs ?? {})) expect(state.byLabel.get(target)?.number, target).toBe(number);
    expect(state.unresolved).toEqual([]);
  });

  it("keeps the same numbers through a save and a reading of the file", () => {
    const { doc } = readLyx(lyx(cases[5].body));
    const file = unpackFile(packFile(doc, []));
    if (!file.ok) throw new Error(file.error);
    const read = readStoredDocument(file.doc);
    if (!read.ok) throw new Error(read.error);
    const numbers = (d: PMNode) => countNumbers(d).entries.map((e) => e.numbers);
    expect(numbers(read.doc)).toEqual(numbers(doc));
    expect(countNumbers(read.doc).byLabel.get("eq:c3")?.number).toBe("2c");
  });
});

describe("LyX's tracked changes", () => {
  const accepted = "Tracked changes were taken as accepted; deleted text was left out.";
  // Cut from the user's guide LyX ships: a capital D deleted and a small d
  // inserted, a full stop deleted after a reference, all by one author.
  const passage = layout(
    "Enumerate",
    "",
    "\\change_inserted -712698321 1525595876",
    "Customize text properties; this is ",
    "\\change_deleted -712698321 1525595580",
    "D",
    "\\change_inserted -712698321 1525595580",
    "d",
    "\\change_unchanged",
    "escribed in section",
    "\\begin_inset space ~",
    "\\end_inset",
    "",
    "",
    "\\begin_inset CommandInset ref",
    "LatexCommand ref",
    "reference \"subsec:Fine\"",
    "",
    "\\end_inset",
    "",
    "",
    "\\change_inserted -712698321 1525595582",
    ")",
    "\\change_deleted -712698321 1525595616",
    ".",
    "\\change_inserted -712698321 1525595617",
    "",
  );

  it("reads the text as it stands with the changes accepted, and says so", () => {
    const r = readLyx(lyx(passage));
    expect(r.doc.textContent).toMatch(/^Customize text properties; this is described in section\s/);
    expect(r.doc.textContent).not.toMatch(/Dd|\)\./);
    expect(find(r.doc, (n) => n.type.name === "ref")?.attrs.target).toBe("subsec:Fine");
    expect(r.skipped).toEqual([accepted]);
  });

  it("drops a deleted inset whole and keeps the font switches a deleted run holds", () => {
    const body = layout(
      "Standard",
      "kept ",
      "\\change_deleted 1 2",
      "gone ",
      "\\begin_inset Formula $x$",
      "\\end_inset",
      "\\series bold",
      "also gone",
      "\\change_unchanged",
      " bold",
      "\\series default",
      " plain",
    );
    const r = readLyx(lyx(body));
    const para = r.doc.firstChild!;
    expect(para.textContent).toBe("kept bold plain");
    expect(find(r.doc, (n) => n.type.name === "math_inline")).toBeUndefined();
    const bold = find(r.doc, (n) => n.isText && n.marks.some((m) => m.type.name === "strong"));
    expect(bold?.text).toMatch(/^ ?bold$/);
  });

  it("says nothing of changes in a file without them", () => {
    expect(readLyx(lyx(layout("Standard", "Plain words."))).skipped).toEqual([]);
  });

  it.each([
    ["doc/UserGuide.lyx", "this is described in section", /this is Ddescribed|\bD\s*d\b/],
    ["doc/Customization.lyx", "The last three flags, however, are presently not used in any of the pre-installed converters.", /None of these|pre-installed converters that are installed/],
  ])("reads the whole of %s with its changes accepted", (name, kept, gone) => {
    const r = readLyx(readFileSync(join("/usr/share/lyx", name), "utf8"));
    const text = r.doc.textBetween(0, r.doc.content.size, "\n", " ");
    expect(text).toContain(kept);
    expect(text).not.toMatch(gone);
    expect(r.skipped).toContain(accepted);
  });
});

describe("the LyX files Debian ships", () => {
  const root = "/usr/share/lyx";
  const files = lyxFiles(root).sort();

  it("finds the shipped documents", () => {
    expect(files.length).toBeGreaterThanOrEqual(300);
  });

  it("reads every one into a document the schema accepts", () => {
    for (const file of files) {
      const r = readLyx(readFileSync(file, "utf8"));
      expect(() => r.doc.check(), file).not.toThrow();
      expect(r.doc.childCount, file).toBeGreaterThan(0);
    }
  }, 300_000);

  const read = (name: string) => readLyx(readFileSync(join(root, name), "utf8")).doc;

  it("reads the Hebrew welcome: its heading and right-to-left paragraphs", () => {
    const doc = read("examples/he/splash.lyx");
    const heading = find(doc, (n) => n.type.name === "heading")!;
    expect(heading.attrs).toMatchObject({ level: 2, starred: true });
    expect(heading.textContent).toBe("כמה נקודות שחשוב לדעת על שימוש ב- LyX");
    // Starts with a Latin word, so the direction has to be forced.
    const para = find(doc, (n) => n.type.name === "paragraph" && n.textContent.startsWith("LyX מגיע"))!;
    expect(para.attrs.dir).toBe("rtl");
    expect(find(doc, (n) => n.type.name === "math_inline")!.attrs.tex).toBe("\\vartriangleleft");
  });

  it("reads a paper's table and formulas", () => {
    const doc = read("examples/aa_sample.lyx");
    const table = find(doc, (n) => n.type.name === "table")!;
    expect(table.childCount).toBe(4);
    expect(table.firstChild!.childCount).toBe(2);
    expect(find(doc, (n) => n.type.name === "heading")!.textContent).toBe("Introduction");
    expect(find(doc, (n) => n.type.name === "math_inline")!.attrs.tex).toBe("\\kappa");
    // The file's equation environment becomes a numbered formula of its own.
    const eq = find(doc, (n) => n.type.name === "math_display" && n.attrs.tex.includes("\\tau_{\\mathrm{co}}=\\frac{E_{\\mathrm{th}}}{L"))!;
    expect(eq.attrs.tex).not.toMatch(/\\(begin|end)\{equation\}/);
    expect(eq.attrs.numbered).toBe(true);
  });

  it("keeps one number for an equation around aligned rows, on its last row", () => {
    const doc = read("doc/Math.lyx");
    const eq = find(doc, (n) => n.type.name === "math_display" && n.attrs.tex.startsWith("\\begin{aligned}H=\\;"))!;
    expect(eq.attrs).toMatchObject({ numbered: true, unnumbered: [0] });
    const entry = countNumbers(doc).entries.find((e) => e.kind === "equation" && e.text === eq.attrs.tex.trim());
    expect(entry?.numbers).toEqual(["", entry?.number]);
  });
});
