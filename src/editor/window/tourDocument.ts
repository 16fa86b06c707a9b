/// The tour: the document the first tab shows when there is nothing of the
/// user's to reopen. It is a short paper about the editor made of the
/// features it describes, so every part of it can be edited, numbered and
/// exported like any other document. It is not a file: it is built afresh,
/// as nodes of the schema, each time an editor is made without a document.
///
/// Its texts are English with one Hebrew paragraph, and are the same in
/// every interface language (they do not go through `t`); only the key
/// names follow the user's key scheme and platform.
import type { Mark, Node as PMNode } from "prosemirror-model";
import { schema } from "../document/schema";
import { settingDefaults } from "../document/settings";
import { shortcutText } from "../commands/pageKeys";

/// One piece of a text block: plain text, or a node already made.
type Piece = string | PMNode;

const n = schema.nodes;

const typewriter = (): Mark => schema.marks.family.create({ family: "typewriter" });
const bold = (): Mark => schema.marks.strong.create();

const text = (value: string, marks: readonly Mark[] = []): PMNode => schema.text(value, marks);
const pieces = (content: readonly Piece[]): PMNode[] => content.map((c) => (typeof c === "string" ? text(c) : c));

const paragraph = (...content: Piece[]): PMNode => n.paragraph.create(null, pieces(content));
const laidOut = (layout: string, ...content: Piece[]): PMNode => n.paragraph.create({ layout }, pieces(content));
const section = (title: string): PMNode => n.heading.create({ layout: "Section", level: 2 }, text(title));
const subsection = (title: string, label: string | null = null): PMNode =>
  n.heading.create({ layout: "Subsection", level: 3, label }, text(title));
const formula = (tex: string): PMNode => n.math_inline.create({ tex });
const typed = (value: string): PMNode => text(value, [typewriter()]);

/// A new tour document. Its key names are written in the standard notation
/// ("Ctrl+K") and shown as `keys` gives them: by default the keys that reach
/// the same command in the user's key scheme and on the user's platform.
export function tourDocument(keys: (standard: string) => string = shortcutText): PMNode {
  const key = (standard: string): PMNode => typed(keys(standard));
  const cell = (type: "table_cell" | "table_header", ...content: Piece[]) => n[type].create(null, paragraph(...content));
  const row = (...cells: PMNode[]) => n.table_row.create(null, cells);
  const item = (standard: string, what: string) => n.list_item.create(null, paragraph(key(standard), ` — ${what}`));
  const program = [
    "while b - a > tolerance do",
    "    m := (a + b) / 2",
    "    if sign(f(m)) = sign(f(a)) then",
    "        a := m",
    "    else",
    "        b := m",
    "return (a + b) / 2",
  ].join("\n");

  const blocks: PMNode[] = [
    section("A tour of Tessarel"),
    paragraph(
      "Everything below was made with the app you are looking at. Delete a paragraph, change a formula or drag a row, and it works: nothing here is a picture of a feature. Where something is worth knowing, the text beside it names the keys that reach it.",
    ),
    paragraph(
      "Press ", key("Ctrl+K"), " at any time and type what you want in your own words — ",
      typed("a table"), ", ", typed("pseudocode"), ", ", typed("footnote"),
      " — in English or in Hebrew. It is the fastest way to find anything, and it answers questions rather than command names.",
    ),
    subsection("Two directions, one document"),
    paragraph(
      "Each paragraph finds its own direction from the first letter typed in it. This one is English, so it runs left to right; the next one is Hebrew.",
    ),
    paragraph(
      "הפסקה הזאת מיושרת לימין כי היא כתובה בעברית, בלי מצב שצריך להחליף ובלי כפתור. באמצעה יש מילה באנגלית, ",
      text("English", [bold()]),
      ", ונוסחה, ",
      formula("e^{i\\pi} + 1 = 0"),
      ", וכל אחת מהן נשארת במקומה.",
    ),
    paragraph(
      "Mathematics always runs left to right, whatever language surrounds it — which is what a Hebrew paper needs.",
    ),
    subsection("Mathematics", "sec:maths"),
    paragraph(
      "Press ", key("Ctrl+M"), " for a formula inside a line, such as ", formula("\\int_0^1 x^2\\,dx = \\tfrac13"),
      ", and ", key("Ctrl+Shift+M"), " for one on a line of its own. The LaTeX is drawn while you type it; Escape leaves the formula.",
    ),
    n.math_display.create({ tex: "\\sum_{n=1}^{\\infty} \\frac{1}{n^2} = \\frac{\\pi^2}{6}", numbered: true, label: "eq:basel" }),
    paragraph(
      "The equation is numbered and has a label, so it can be referred to from anywhere: see ",
      n.ref.create({ target: "eq:basel", kind: "eqref" }),
      ". The number is worked out while you write, and inserting a section above it renumbers every reference to it.",
    ),
    subsection("Theorems and proofs"),
    paragraph(
      "The layout menu at the left of the toolbar turns any paragraph into one of fourteen reasoning environments. Two of them follow.",
    ),
    laidOut("Theorem", "For every ", formula("x"), " in an inner product space, ", formula("|\\langle x, y\\rangle| \\le \\|x\\|\\,\\|y\\|"), "."),
    laidOut("Proof", "Expand ", formula("\\|x - ty\\|^2 \\ge 0"), " and choose ", formula("t"), " to minimize it."),
    subsection("Notes, and things that hide"),
    paragraph(
      "A footnote sits at the foot of the page it is on",
      n.footnote.create(null, text("Like this one — and it stays on the right page as the text moves above it.")),
      ". A margin note goes in the margin",
      n.marginal.create(null, text("Over here.")),
      ". Neither interrupts the sentence while you write it.",
    ),
    paragraph(
      "Some things nobody reads, such as a note to yourself or raw LaTeX for what the editor has no button for. They stay in the file, and neither reaches the paper as text.",
    ),
    n.note.create({ kind: "note", open: false }, paragraph("A note to yourself. It is in the document and never in the PDF.")),
    subsection("Tables, pictures and programs"),
    paragraph("A table is a table: click a cell and type, and Tab moves on. Rows and columns are on the Grid menu."),
    n.table.create(null, [
      row(cell("table_header", text("Space", [bold()])), cell("table_header", text("Complete", [bold()]))),
      row(cell("table_cell", formula("\\mathbb{Q}")), cell("table_cell", "no")),
      row(cell("table_cell", formula("\\mathbb{R}")), cell("table_cell", "yes")),
    ]),
    paragraph(
      "A program keeps its own language and colors itself. Search ", key("Ctrl+K"), " for ", typed("pseudocode"),
      ", or for ", typed("python"), " or any other language, and you get one already set to it.",
    ),
    n.code_float.create({ kind: "listing", label: "lst:bisect" }, [
      n.caption.create(null, text("Bisection, to a tolerance.")),
      n.code_block.create({ lang: "pseudocode", numbered: true }, text(program)),
    ]),
    subsection("Finding your way"),
    paragraph(
      "The rail down the left side holds the outline, the notebook, the recently open documents, the kept versions and what the proofreader has to say. The outline is the fastest way through a long paper: click a heading to go there.",
    ),
    n.bullet_list.create(null, [
      item("Ctrl+K", "find any command, in either language"),
      item("Ctrl+F", "find and replace"),
      item("Ctrl+S", "save; the app also saves on its own as you write"),
      item("Ctrl+Z", "undo, including inside a formula"),
    ]),
    subsection("Getting it out"),
    paragraph(
      "Exporting a PDF gives what you see, pages and all. Exporting LaTeX gives a ", typed(".tex"),
      " file that compiles: Tessarel writes the preamble, the packages and the language settings.",
    ),
    paragraph(
      "Keep a version whenever the document is somewhere worth coming back to, and send a copy to a supervisor or a coauthor with a link. What they send back arrives as a version to compare against, never as a change made behind your back.",
    ),
    paragraph("That is the tour. Everything else is under ", key("Ctrl+K"), ", or on the help page under the gear."),
  ];
  return n.doc.create(structuredClone(settingDefaults), blocks);
}
