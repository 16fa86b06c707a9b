/// Small documents for the export's tests, built with the schema.
import type { Node as PMNode } from "prosemirror-model";
import { schema } from "../document/schema";
import { documentToLatex, exportLatex } from "./latex";
import { namedMacros } from "./namedMacros";
import { editedPictureLatex } from "./figures";
import type { FigureEdit } from "../document/figureEdit";
import { countNumbers, referenceView } from "../document/numbering";
import { citationLabel, citationState, formatEntry } from "../document/citations";
import { readLyx } from "../import/lyx";
import { equationStyles, styleFormula } from "../mathcore/styles";
import { EditorState } from "prosemirror-state";
import { MacroLibraryStore } from "../macros/library";
import { macrosBlockPlugin, macrosPlugin } from "../macros/macrosPlugin";

type Attrs = Record<string, unknown>;
const n = schema.nodes;
export { schema, exportLatex };
const m = schema.marks;

export const text = (t: string, ...marks: string[]) => schema.text(t, marks.map((name) => m[name].create()));
export const p = (content: string | PMNode[], attrs: Attrs = {}) =>
  n.paragraph.create(attrs, typeof content === "string" ? (content ? schema.text(content) : null) : content);
export const h = (level: number, content: string, attrs: Attrs = {}) => n.heading.create({ level, ...attrs }, schema.text(content));
export const math = (tex: string) => n.math_inline.create({ tex });
export const display = (tex: string, attrs: Attrs = {}) => n.math_display.create({ tex, ...attrs });
export const footnote = (t: string) => n.footnote.create(null, schema.text(t));
export const list = (kind: "bullet_list" | "ordered_list", items: string[], attrs: Attrs = {}) =>
  n[kind].create(attrs, items.map((i) => n.list_item.create(null, p(i))));
export const doc = (blocks: PMNode[], settings: Attrs = {}) => n.doc.create(settings, blocks);

/// The documents the compile test sets with the real XeLaTeX.
export function compileFixtures(): Record<string, PMNode> {
  return {
    english: doc([
      p("On Primes", { layout: "Title" }),
      p("A. Writer", { layout: "Author" }),
      h(2, "Introduction", { label: "sec:intro" }),
      p([text("Let "), math("p"), text(" be a prime with 50% of $x & more — “quoted” text_here.")]),
      p([text("Every integer "), math("n>1"), text(" factors.")], { layout: "Theorem", label: "thm:fta", title: "Fundamental" }),
      display("n = \\prod_i p_i^{e_i}", { numbered: true, label: "eq:prod" }),
      p("Unique up to order.", { layout: "Theorem" }),
      p([text("By induction on "), math("n"), text(".")], { layout: "Proof" }),
      display("n = ab"),
      display("\\begin{align}a &= b\\\\ c &= d\\end{align}", { numbered: true, label: "eq:al" }),
      p([text("See "), n.ref.create({ target: "eq:prod", kind: "eqref" }), text(" and "), math("\\R \\times \\set{x} \\coloncolonequals \\blue{y}")]),
      list("ordered_list", ["first", "second"], { label: "alpha", start: 1 }),
      p("Indented twice.", { indent: 2 }),
      p([text("Bold", "strong"), text(" and "), text("emphasis", "em"), text(" with "), text("strike", "strikeout")]),
    ]),
    hebrew: doc([
      h(2, "מבוא"),
      p([text("המשפט של "), text("Euler"), text(" אומר ש־"), math("e^{i\\pi}+1=0"), text(" תמיד.")]),
      p([text("הגדרה חשובה מאוד")], { layout: "Definition" }),
      p("An English paragraph in a Hebrew document."),
      list("bullet_list", ["פריט ראשון", "פריט שני"]),
      p("שורה מוזחת", { indent: 1 }),
    ]),
    arabic: doc([
      h(2, "مقدمة"),
      p([text("هذه جملة عربية مع "), math("x^2"), text(" ومع English كلمة.")]),
      p([text("مبرهنة مهمة")], { layout: "Theorem" }),
    ]),
    twocolumn: doc(
      [
        h(2, "Columns"),
        p([text("Text with a note"), footnote("The note's text."), text(" and more text to fill the column.")]),
        p([text("Another note"), footnote("A second note."), text(".")]),
      ],
      { columns: 2 },
    ),
    // Every setting and inline node that brings a preamble block of its own.
    everything: doc(
      [
        p("All Things", { layout: "Title" }),
        p("Someone", { layout: "Author" }),
        h(1, "Chapter one", { label: "ch:one" }),
        h(2, "Section", { short: "Sec" }),
        p([
          text("A link", "em"),
          text(" here ").mark([schema.marks.link.create({ href: "https://example.org" })]),
          n.ref.create({ target: "ch:one", kind: "autoref" }), text(" "), n.ref.create({ target: "ch:one", kind: "vref" }),
          text(" "), n.nomenclature.create({ symbol: "x", description: "a value" }),
          n.indexentry.create({ term: "term", sub: "sub", see: "other", seeKind: "seealso" }),
          n.contentsentry.create({ text: "Hidden row", layout: "Subsection" }),
          text(" phonetic ʃəˈɹɛt "), text("faced").mark([schema.marks.family.create({ family: "face", face: "DejaVu Sans" })]),
          text(" marked").mark([schema.marks.highlight.create()]),
          text(" coloured").mark([schema.marks.textcolor.create({ color: "#336699" })]),
          text(" "), n.math_inline.create({ tex: "\\textcolor{#336699}{x+1}" }),
          n.hspace.create({ size: "negthin" }), n.hspace.create({ size: "dotfill" }),
          footnote("A note."), text(" "), n.field.create({ kind: "date" }),
          // TeX's logos, raw TeX in a line and a shortcut, as LyX files hold them.
          text(" "), ...["TeX", "LaTeX", "LaTeXe", "LyX", "BibTeX", "AmS"].map((name) => n.logo.create({ name })),
          text(" "), n.ert_inline.create({ tex: "\\textcircled{w}" }), text(" "), n.shortcut.create({ command: "math-mode" }),
        ]),
        ...(["hebrew", "alpha", "Alpha", "roman", "Roman"] as const).map((label) => list("ordered_list", ["one", "two"], { label, order: 2 })),
        p("Remark text.", { layout: "Remark" }),
        p("Lemma text.", { layout: "Lemma" }),
        p("هذه جملة عربية", { indent: 1 }),
        n.note.create({ kind: "greyed" }, p("Greyed.")),
        n.vspace.create({ size: "halfline" }),
        display("a\\\\b", { numbered: true }),
        n.contents.create(),
        n.nomenclist.create(),
        n.indexlist.create(),
      ],
      {
        columns: 3, runningHead: true, lineNumbers: true, lineSpacing: 1.3, numberDepth: 3, listDepth: 2,
        blockSpace: { paragraph: 0.5, heading: 1, formula: 0.25, figure: 1 }, bullets: ["✓", "◦", "▪", "‣"],
        headingColor: "teal", tableColor: "blue", noteColor: "brown", citeStyle: "authoryear",
        captionNames: { figure: "Picture", listing: "Code" }, twoSided: true, docClass: "report", docAlign: "center",
        paraSep: "indent", fontSize: 11, preamble: "\\usepackage{xspace}",
      },
    ),
    hebrewtwocolumn: doc(
      [
        h(2, "עמודות"),
        ...Array.from({ length: 6 }, (_, i) => p([text(`פסקה מספר ${i + 1} בעמודה עם הערה`), footnote("הערה קצרה."), text(" ועוד טקסט כדי למלא את העמודה.")])),
      ],
      { columns: 2 },
    ),
    // A Hebrew paragraph in an English document: what follows it, an
    // equation's number and a table's caption, stays left to right once the
    // source is set a second time.
    hebrewParagraph: doc([
      h(2, "Hebrew between"),
      p("שלום לכולם חברים"),
      display("V = IR", { numbered: true }),
      n.table_float.create({ captioned: true }, [
        n.caption.create(null, schema.text("Readings")),
        n.table.create(null, [n.table_row.create(null, [n.table_cell.create(null, p("Current"))])]),
      ]),
    ]),
  };
}

/// The BibTeX of the references fixture: three works, cited out of their
/// alphabetical order.
export const referenceWorks = `@article{halvek1907,
  author = {Ada Halvek}, title = {On Counting Primes}, journal = {Annals of Counting}, volume = 3, pages = {1--9}, year = 1907}
@book{brennick2002,
  author = {Bo Brennick and Cy van Dorn}, title = {Zeta Values}, publisher = {Lowland Press}, address = {Leiden}, year = 2002}
@inproceedings{cordova1988,
  author = {Dana Cordova}, title = {Sums of Squares}, booktitle = {Proceedings of the Sums Meeting}, pages = {10--20}, year = 1988}`;

/// A document with three citations, and references to two sections and a
/// figure (a drawing): what the editor numbers must be what LaTeX prints.
export function referencesFixture(): PMNode {
  const cite = (keys: string) => n.cite.create({ keys });
  const ref = (target: string) => n.ref.create({ target });
  return doc([
    h(2, "Introduction", { label: "sec:intro" }),
    p([text("Counting goes back to "), cite("halvek1907"), text(", zeta values to "), cite("brennick2002"), text(" and sums to "), cite("cordova1988"), text(".")]),
    h(2, "Background"),
    h(2, "Methods", { label: "sec:methods" }),
    n.figure.create(
      { tikz: "\\begin{tikzpicture}\\draw (0,0) rectangle (2,1);\\end{tikzpicture}", drawing: true, width: 40, label: "fig:square" },
      n.caption.create(null, schema.text("A drawn square")),
    ),
    p([text("Section "), ref("sec:intro"), text(" opens, Section "), ref("sec:methods"), text(" counts, and Figure "), ref("fig:square"), text(" draws.")]),
    n.bibliography.create(null, schema.text(referenceWorks)),
  ]);
}

/// The numbers a document shows, as the editor draws them: the heading
/// numbers (`data-number`), the caption labels of figures, what each
/// reference and each citation shows, in document order.
export interface ShownNumbers {
  headings: { number: string; text: string }[];
  captions: { label: string; text: string }[];
  refs: string[];
  cites: string[];
  /// The reference list: each entry's number and the names it starts with.
  listed: { number: string; names: string }[];
}

/// What the numbering gives the references fixture's kind of document.
export function shownNumbers(d: PMNode): ShownNumbers {
  const counters = countNumbers(d);
  const citations = citationState(d, d.attrs.citeStyle === "authoryear" ? "authoryear" : "numeric");
  const out: ShownNumbers = { headings: [], captions: [], refs: [], cites: [], listed: [] };
  citations.listed.forEach(({ entry }, i) => {
    const names = formatEntry(entry, citations.style)[0]?.text ?? "";
    out.listed.push({ number: String(i + 1), names: names.replace(/[\u2066-\u2069]/g, "").trim() });
  });
  d.descendants((node, pos) => {
    const t = node.type.name;
    const number = counters.byPos.get(pos);
    if (t === "heading" && number) out.headings.push({ number, text: node.textContent });
    if (t === "figure" && number) out.captions.push({ label: `Figure ${number}: `, text: node.textContent });
    if (t === "ref") out.refs.push(referenceView(node, counters).text);
    if (t === "cite") out.cites.push(citationLabel(node, citations));
    return true;
  });
  return out;
}

/// The phrases the references fixture's PDF must hold (white space
/// collapsed) for the numbers shown: each numbered heading, the figure's
/// caption, and the sentences around the citations and references.
export function referencePhrases(s: ShownNumbers): string[] {
  return [
    ...s.headings.map((h) => `${h.number} ${h.text}`),
    ...s.captions.map((c) => `${c.label}${c.text}`),
    `Counting goes back to ${s.cites[0]}, zeta values to ${s.cites[1]} and sums to ${s.cites[2]}.`,
    `Section ${s.refs[0]} opens, Section ${s.refs[1]} counts, and Figure ${s.refs[2]} draws.`,
    ...s.listed.map((l) => `[${l.number}] ${l.names}`),
  ];
}

/// A document of numbered formulas of rows, with references to them: each
/// row the editor numbers must carry the same number in the PDF.
export function equationsFixture(): PMNode {
  const eqref = (target: string) => n.ref.create({ target, kind: "eqref" });
  return doc(
    [
      h(2, "Equations"),
      display("\\begin{aligned}x&=1\\\\y&=2\\\\z&=3\\end{aligned}", { numbered: true, unnumbered: [1], label: "eq:rows" }),
      display("\\begin{multline}a+b\\\\+c\\\\+d\\end{multline}", { numbered: true, label: "eq:long" }),
      display("p=q\\\\r=s", { numbered: true }),
      display("\\begin{cases}1&x>0\\\\0&x\\le 0\\end{cases}", { numbered: true, label: "eq:cases" }),
      display("\\begin{gathered}u=v\\\\w\\end{gathered}", { numbered: true, label: "eq:last", rowGap: "18pt" }),
      p([text("Rows "), eqref("eq:rows"), text(", the long one "), eqref("eq:long"), text(", cases "), eqref("eq:cases"), text(" and the last "), eqref("eq:last"), text(".")]),
    ],
    { mathRowGap: "1.5x" },
  );
}

/// Every number the editor gives an equation's row, in parentheses, and
/// the text of each reference as the page shows it, in document order.
function rowsAndReferences(d: PMNode): { rows: string[]; refs: string[] } {
  const counters = countNumbers(d);
  const rows = counters.entries.flatMap((e) => (e.kind === "equation" ? (e.numbers ?? []).filter((x) => x !== "") : []));
  const refs: string[] = [];
  d.descendants((node) => {
    if (node.type.name === "ref") refs.push(referenceView(node, counters).text);
    return true;
  });
  return { rows: rows.map((x) => `(${x})`), refs };
}

/// The phrases the equations fixture's PDF must hold: every number the
/// editor gives a row, in parentheses, and the sentence of references.
export function equationPhrases(d: PMNode): string[] {
  const { rows, refs } = rowsAndReferences(d);
  return [...rows, `Rows ${refs[0]}, the long one ${refs[1]}, cases ${refs[2]} and the last ${refs[3]}.`];
}

/// A LyX document of equations LaTeX numbers by row and of subequations:
/// gather, align with a row left out and rows labelled, alignat, a
/// starred align, and a group of subequations (one equation, then rows of
/// an eqnarray) labelled as a whole, with references to a group, a
/// subequation's row and an align row.
export function lyxEquationsFixture(): PMNode {
  const formula = (...lines: string[]) => `\\begin_inset Formula \n${lines.join("\n")}\n\\end_inset\n`;
  const layout = (name: string, ...lines: string[]) => `\\begin_layout ${name}\n${lines.join("\n")}\n\\end_layout\n`;
  const label = (name: string) => `\\begin_inset CommandInset label\nLatexCommand label\nname "${name}"\n\n\\end_inset\n`;
  const eqref = (name: string) => `\\begin_inset CommandInset ref\nLatexCommand eqref\nreference "${name}"\n\n\\end_inset\n`;
  const body = [
    layout("Section", "Rows and subequations"),
    layout("Standard", "Gathered:", formula("\\begin{gather}", "A=1\\\\", "X=2", "\\end{gather}")),
    layout("Standard", "Aligned:", formula("\\begin{align}", "a & =b\\nonumber \\\\", "c & =d\\label{eq:c}\\\\", "e & =f\\label{eq:e}", "\\end{align}")),
    layout("Standard", "Pairs:", formula("\\begin{alignat}{2}", "p & =q & \\quad r & =s\\\\", "t & =u & v & =w", "\\end{alignat}")),
    layout("Standard", "Starred:", formula("\\begin{align*}", "g & =h\\\\", "i & =j", "\\end{align*}")),
    layout("Standard", "Shared:", "\\begin_inset Flex Subequations\nstatus open\n",
      layout("Plain Layout", label("eq:all"), formula("\\begin{equation}", "B=C-A\\label{eq:b}", "\\end{equation}"),
        formula("\\begin{eqnarray}", "C & = & A+B\\\\", " & = & B+A\\nonumber \\\\", " & = & 2A\\label{eq:twice}", "\\end{eqnarray}")),
      "\\end_inset\n"),
    layout("Standard", "Tagged:", formula("\\begin{equation}", "T=1\\tag{tagged}\\label{eq:tag}", "\\end{equation}")),
    layout("Standard", "After:", formula("\\begin{equation}", "D=0\\label{eq:after}", "\\end{equation}")),
    layout("Standard", "Refs ", eqref("eq:all"), ", ", eqref("eq:b"), ", ", eqref("eq:twice"), ", ", eqref("eq:e"), ", ", eqref("eq:tag"), " and ", eqref("eq:after"), "."),
  ].join("\n");
  const text = `#LyX 2.3 created this file. For more info see https://www.lyx.org/\n\\lyxformat 544\n\\begin_document\n\\begin_header\n\\textclass article\n\\language english\n\\end_header\n\n\\begin_body\n\n${body}\n\\end_body\n\\end_document\n`;
  return readLyx(text).doc;
}

/// The phrases the LyX equations fixture's PDF must hold: every number the
/// editor gives a row, and the sentence of references as the page shows it.
export function lyxEquationPhrases(d: PMNode): string[] {
  const { rows, refs } = rowsAndReferences(d);
  return [...rows, `Refs ${refs.slice(0, -1).join(", ")} and ${refs[refs.length - 1]}.`];
}

/// A document whose one formula uses every named macro once, each with
/// as many arguments as it takes.
export function everyMacroFixture(macros: readonly (readonly [string, string])[]): PMNode {
  const uses = macros.map(([name, definition]) => {
    const count = /^\[(\d)\](\[\])?/.exec(definition);
    const args = count ? Number(count[1]) - (count[2] !== undefined ? 1 : 0) : 0;
    return `\\${name}` + "{x}".repeat(args);
  });
  const rows: PMNode[] = [];
  for (let i = 0; i < uses.length; i += 12) rows.push(p([math(uses.slice(i, i + 12).join(" \\; "))]));
  return doc([h(2, "Every named macro"), ...rows]);
}

/// The exported LaTeX of every document the compile test sets, by name:
/// the `compileFixtures` and, as "macros", the every-named-macro document.
/// The one formula of two rows that the styles fixtures give each equation style.
export const styledFormula = "\\text{first}=b+c\\\\\\text{second}=e";

/// A document of one numbered displayed formula, `styledFormula` in the
/// equation style `key`, and a reference to it; named `style` + the key.
export function equationStyleFixture(key: string): PMNode {
  return doc([
    h(2, `Style ${key}`),
    display(styleFormula(styledFormula, key), { numbered: true, label: `eq:${key}` }),
    p([text("See "), n.ref.create({ target: `eq:${key}`, kind: "eqref" }), text(".")]),
  ]);
}

/// The macros of the user-macros fixture: its own block's, and the library's
/// that one of them uses.
export const userMacroBlock = [
  "\\newcommand{\\R}{\\mathbb{R}}",
  "\\newcommand{\\norm}[1]{\\left\\lVert #1\\right\\rVert}",
  "\\newcommand{\\pair}[2]{\\langle #1, #2\\rangle}",
  "\\DeclareMathOperator{\\tr}{tr}",
].join("\n");
export const userMacroLibrary = "\\newcommand{\\vecs}{\\R^{n}}\n\\newcommand{\\unusedlib}{u}";

/// A document with macros of 0, 1 and 2 arguments and an operator in its
/// block, whose formula also uses a library macro (itself using \R): the
/// library macro is copied in by the macros plugin, as in the editor.
export function userMacrosFixture(): PMNode {
  const library = new MacroLibraryStore(() => null);
  library.write({ source: userMacroLibrary, from: "" });
  const start = doc([n.macros.create({ open: false }, schema.text(userMacroBlock)), h(2, "Macros"), p("See ")]);
  let state = EditorState.create({ schema, doc: start, plugins: [macrosBlockPlugin(), macrosPlugin(library)] });
  const at = start.content.size - 1;
  state = state.applyTransaction(state.tr.insert(at, math("x \\in \\vecs,\\ \\norm{x} = \\tr \\pair{a}{b}"))).state;
  return state.doc;
}

const styleFixtureName = (key: string) => `style${key[0].toUpperCase()}${key.slice(1)}`;

export function compileFixtureSources(): Record<string, string> {
  const sources: Record<string, string> = {};
  for (const { key } of equationStyles) sources[styleFixtureName(key)] = documentToLatex(equationStyleFixture(key));
  for (const [name, fixture] of Object.entries(compileFixtures())) sources[name] = documentToLatex(fixture);
  sources.macros = documentToLatex(everyMacroFixture(namedMacros));
  sources.userMacros = documentToLatex(userMacrosFixture());
  sources.references = documentToLatex(referencesFixture());
  sources.equations = documentToLatex(equationsFixture());
  sources.lyxEquations = documentToLatex(lyxEquationsFixture());
  return sources;
}

/// The phrases each compiled fixture's text must hold, by name, where the
/// page decides them (the numbers it shows).
export function compileFixturePhrases(): Record<string, string[]> {
  const styles = Object.fromEntries(equationStyles.map(({ key }) => {
    const { rows, refs } = rowsAndReferences(equationStyleFixture(key));
    return [styleFixtureName(key), [...rows, "first", "second", `See ${refs[0]}.`]];
  }));
  return { ...styles, references: referencePhrases(shownNumbers(referencesFixture())), equations: equationPhrases(equationsFixture()), lyxEquations: lyxEquationPhrases(lyxEquationsFixture()) };
}

/// The edits of the picture-edit compile test, by name: none, a crop, each
/// turn, a mirror, and a crop of a turned picture. The test's expected
/// shapes and corners are worked out by hand beside it.
export function editedPictureCases(): Record<string, FigureEdit | null> {
  const whole = { x: 0, y: 0, w: 1, h: 1 };
  return {
    plain: null,
    cropped: { turn: 0, mirror: false, ratio: 2, crop: { x: 0, y: 0, w: 0.5, h: 1 } },
    turned1: { turn: 1, mirror: false, ratio: 2, crop: whole },
    turned2: { turn: 2, mirror: false, ratio: 2, crop: whole },
    turned3: { turn: 3, mirror: false, ratio: 2, crop: whole },
    mirrored: { turn: 0, mirror: true, ratio: 2, crop: whole },
    turnedCropped: { turn: 1, mirror: false, ratio: 2, crop: { x: 0.5, y: 0, w: 0.5, h: 1 } },
  };
}

/// A standalone document of one edited picture, `corner.png`, 2 in wide.
export function editedPictureSource(edit: FigureEdit | null): string {
  return [
    "\\documentclass[border=0pt]{standalone}",
    "\\usepackage{graphicx}",
    "\\usepackage{adjustbox}",
    "\\begin{document}",
    editedPictureLatex({ file: "corner.png", edit, width: "2in" }),
    "\\end{document}",
    "",
  ].join("\n");
}

/// A document of pictures for the compile test, around the PNG `png` (a
/// data URL): as it is, captioned and labelled; turned a quarter; stretched
/// to half its height; the first again (one file for both); and a GIF,
/// which XeLaTeX cannot take and the export leaves out.
export function picturesFixture(png: string): PMNode {
  const figure = (attrs: Attrs, caption: string) => n.figure.create({ src: png, name: "corner.png", ...attrs }, n.caption.create(null, caption ? schema.text(caption) : null));
  return doc([
    p("Pictures as the page draws them."),
    figure({ label: "fig:corner", width: 50 }, "A red corner"),
    figure({ width: 40, edit: JSON.stringify({ turn: 1, mirror: false, ratio: 2, crop: { x: 0, y: 0, w: 1, h: 1 } }) }, "Turned"),
    figure({ width: 60, ratio: 0.25 }, "Stretched"),
    figure({ width: 30 }, "Again"),
    n.figure.create({ src: "data:image/gif;base64,R0lGODlhAQABAAAAACw=", name: "dot.gif" }, n.caption.create(null, schema.text("A GIF"))),
  ]);
}
