/// The generated families of the registry: each is a provider that makes
/// its rows from one of the document model's tables (or from the document
/// itself), with ids of the family's prefix. The registry asks each in turn.
import type { Node as PMNode } from "prosemirror-model";
import type { Command, EditorState } from "prosemirror-state";
import { addColumnAfter, addColumnBefore, addRowAfter, addRowBefore, deleteColumn, deleteRow, isInTable, mergeCells, splitCell } from "prosemirror-tables";
import { deleteWholeTable, toggleCompactRows, toggleFirstRowHeader, type TablePlace } from "../tables/tableCommands";
import { placeTable } from "../tables/tablePlugin";
import { runCommand } from "../commands/executor";
import { applyLayout } from "../document/applyLayout";
import { setBlockDir, type BlockDir } from "../document/blockDir";
import { boxKindLabels, fieldLabels, hspaceLabels, listLabelStyles, schema, vspaceLabels, wrapSides } from "../document/schema";
import { ownTheoremKinds } from "../document/derived";
import { setFigureAttr } from "../figures/figureCommands";
import { listDepths, numberDepths, paraSepKinds, readSettings } from "../document/settings";
import { shippedFaces } from "../fonts/catalogue";
import { keysForCommand } from "../commands/pageKeys";
import { specialCharacters } from "../formatting/specialCharacters";
import {
  setCiteStyle, setColumns, setDocClass, setDocFace, setDocFontSize, setDocLanguage, setLineSpacing, setListDepth, setMargins, setNumberDepth, setPaper,
  setParaSep, setSettings, toggleModule,
} from "../document/settingCommands";
import { documentClasses, documentModules, marginPresets, masterLayouts, paperSizes, sizePoints } from "../document/tables";
import { codeLanguages } from "../import/codeLanguages";
import { textKey } from "../language/uiLanguage";
import { equationStyles } from "../mathcore/styles";
import { bookmarkNumbers } from "../navigation/bookmarks";
import type { EditorOperations } from "../provider/EditorProvider";
import type { ItemRun, PaletteKind, RunContext } from "./item";
import { waitTexts } from "./waits";

/// One generated row: an item less what the registry adds.
export interface FamilyRow {
  readonly id: string;
  readonly label: string;
  readonly labelValues?: Readonly<Record<string, string>>;
  readonly where: string;
  readonly kind?: PaletteKind;
  readonly keys?: string;
  /// Keys already in the platform's notation (those of the key maps).
  readonly shownKeys?: string;
  readonly names?: readonly string[];
  readonly note?: string;
  readonly mono?: string;
  readonly mark?: string;
  readonly body?: string;
  readonly tex?: string;
  readonly demote?: boolean;
  readonly needs?: string;
  readonly menuItem?: string;
  readonly waits?: string;
  readonly run?: ItemRun;
}

/// A family: its id prefix and the rows it gives for a context.
export interface Family {
  readonly prefix: string;
  rows(c: RunContext): readonly FamilyRow[];
}

const Document = textKey("Document"), Table = textKey("Table"), Format = textKey("Format"), Insert = textKey("Insert");
const Toolbar = textKey("Toolbar"), Direction = textKey("Direction"), Layout = textKey("Layout"), MathWhere = textKey("Math");

const withOps = (f: (ops: EditorOperations) => boolean): ItemRun => ({ ops }) => (ops ? f(ops) : false);
const writing = (f: (ops: EditorOperations) => boolean): ItemRun => withOps((ops) => !ops.readOnly && f(ops));
const edit = (command: Command): ItemRun => writing((ops) => ops.run(command));
const text = (command: string): ItemRun => writing((ops) => ops.view !== null && runCommand(command, ops.view));
const stateOf = (c: RunContext): EditorState | null => c.ops?.core?.state ?? null;

const inTable = textKey("Put the caret in a table first.");
const place = (where: TablePlace): ItemRun => writing((ops) => ops.view !== null && placeTable(where)(ops.view));
const tableRows: readonly { id: string; label: string; command?: Command; run?: ItemRun }[] = [
  { id: "merge", label: textKey("Merge cells"), command: mergeCells },
  { id: "split", label: textKey("Split cell"), command: splitCell },
  { id: "rowBelow", label: textKey("Row below"), command: addRowAfter },
  { id: "rowAbove", label: textKey("Row above"), command: addRowBefore },
  { id: "deleteRow", label: textKey("Delete row"), command: deleteRow },
  { id: "columnAfter", label: textKey("Column after"), command: addColumnAfter },
  { id: "columnBefore", label: textKey("Column before"), command: addColumnBefore },
  { id: "deleteColumn", label: textKey("Delete column"), command: deleteColumn },
  { id: "header", label: textKey("Header row"), command: toggleFirstRowHeader },
  { id: "ruleAbove", label: textKey("Rule above") },
  { id: "ruleBelow", label: textKey("Rule below") },
  { id: "placeStart", label: textKey("Table at the start of the line"), run: place("start") },
  { id: "placeCenter", label: textKey("Table in the middle of the line"), run: place("center") },
  { id: "placeEnd", label: textKey("Table at the end of the line"), run: place("end") },
  { id: "compact", label: textKey("Compact rows"), command: toggleCompactRows },
  { id: "delete", label: textKey("Delete table"), command: deleteWholeTable },
];

const inProgram = textKey("Put the caret in a program first.");
/// The program at the caret, with its position.
function programAt(state: EditorState): { pos: number; lang: string } | null {
  const $from = state.selection.$from;
  for (let d = $from.depth; d > 0; d--) {
    const node = $from.node(d);
    if (node.type === schema.nodes.code_block) return { pos: $from.before(d), lang: String(node.attrs.lang) };
  }
  return null;
}
const setProgramLanguage = (lang: string): Command => (state, dispatch) => {
  const at = programAt(state);
  if (!at) return false;
  dispatch?.(state.tr.setNodeAttribute(at.pos, "lang", lang));
  return true;
};

const languageLabels = [
  { id: "auto", label: textKey("Document language from its text") },
  { id: "en", label: textKey("Document in English") },
  { id: "he", label: textKey("Document in Hebrew") },
  { id: "ar", label: textKey("Document in Arabic") },
] as const;
const spacings = [
  { id: "single", label: textKey("Single line spacing") },
  { id: "onehalf", label: textKey("One-and-a-half line spacing") },
  { id: "double", label: textKey("Double line spacing") },
] as const;
const classLabels: Readonly<Record<string, string>> = {
  auto: textKey("Class: decide from the document"), article: textKey("Class: article"), report: textKey("Class: report"),
  book: textKey("Class: book"), letter: textKey("Class: letter"),
};
const moduleLabels: Readonly<Record<string, string>> = { theorems: textKey("Theorems"), frontmatter: textKey("Front matter") };
const alignments = [
  { id: "left", label: textKey("Align left") }, { id: "center", label: textKey("Align center") },
  { id: "right", label: textKey("Align right") }, { id: "justify", label: textKey("Align both edges") },
] as const;
const directions: readonly { id: BlockDir; label: string }[] = [
  { id: "auto", label: textKey("Direction from the text") }, { id: "ltr", label: textKey("Left to right") }, { id: "rtl", label: textKey("Right to left") },
];
const matrices = [
  { id: "pmatrix", label: textKey("Matrix in parentheses") }, { id: "bmatrix", label: textKey("Matrix in square brackets") },
  { id: "vmatrix", label: textKey("Matrix in bars (determinant)") }, { id: "matrix", label: textKey("Matrix without brackets") },
  { id: "Bmatrix", label: textKey("Matrix in braces") }, { id: "Vmatrix", label: textKey("Matrix in double bars") },
] as const;

/// The other names of the layouts, as people call them elsewhere.
const layoutNames: Readonly<Record<string, readonly string[]>> = {
  Part: ["heading 0"], Chapter: ["heading 1"], Section: ["heading 1", "heading"], Subsection: ["heading 2"], Subsubsection: ["heading 3"],
  Itemize: ["bullet list", "unordered list", "\\begin{itemize}"], Enumerate: ["numbered list", "ordered list", "\\begin{enumerate}"],
  Description: ["\\begin{description}"], Quote: ["blockquote", "\\begin{quote}"],
};
/// The LaTeX command a layout stands for, where it has one of its own.
const layoutCommands: Readonly<Record<string, string>> = {
  Part: "\\part", Chapter: "\\chapter", Section: "\\section", Subsection: "\\subsection", Subsubsection: "\\subsubsection",
  Paragraph: "\\paragraph", Subparagraph: "\\subparagraph", Title: "\\title", Author: "\\author", Date: "\\date",
};
const unnumbered = textKey("{layout}, not numbered");

/// A symbol as the symbol tables give it.
export interface SymbolRow {
  readonly tex: string;
  readonly title: string;
  readonly group: string;
  readonly keys?: string;
}
/// An alphabet of formula letters.
export interface MathFontRow {
  readonly id: string;
  readonly label: string;
  readonly tex: string;
}

const paraSepLabels: Readonly<Record<(typeof paraSepKinds)[number], string>> = {
  skip: textKey("A space between paragraphs"), indent: textKey("Paragraphs with an indented first line"),
};
const specialLabels: Readonly<Record<string, string>> = {
  normal: textKey("Ordinary space"), protected: textKey("Non-breaking space"), thin: textKey("Thin space"), dots: textKey("Ellipsis"),
  hyphenation: textKey("Hyphenation point"), "ligature-break": textKey("Ligature break"), nobreakdash: textKey("Non-breaking hyphen"),
};
/// What a contents block lists, as the schema knows them.
const contentsLabels = [
  { of: "sections", label: textKey("Table of contents") }, { of: "figures", label: textKey("List of figures") },
  { of: "tables", label: textKey("List of tables") }, { of: "listings", label: textKey("List of programs") },
] as const;

/// Puts a block in at the caret: after the block the caret is in.
const insertBlock = (make: () => PMNode): Command => (state, dispatch) => {
  const { $from } = state.selection;
  const node = make();
  for (let d = $from.depth; d > 0; d--) {
    const index = $from.index(d - 1) + 1;
    if (!$from.node(d - 1).canReplaceWith(index, index, node.type)) continue;
    dispatch?.(state.tr.insert($from.after(d), node).scrollIntoView());
    return true;
  }
  return false;
};

const wrapLabels: Readonly<Record<(typeof wrapSides)[number] | "", { id: string; label: string }>> = {
  l: { id: "left", label: textKey("On the left, with text beside it") },
  r: { id: "right", label: textKey("On the right, with text beside it") },
  "": { id: "none", label: textKey("No text beside it") },
};
const atFloat = textKey("Put the caret on a figure or a table with a caption first.");
/// Lets text run beside the figure or captioned table at the caret, or not.
const setWrap = (side: string): Command => (state, dispatch, view) => {
  if (setFigureAttr("wrap", side)(state, dispatch, view)) return true;
  const { $from } = state.selection;
  for (let d = $from.depth; d > 0; d--) {
    const node = $from.node(d);
    if (node.type !== schema.nodes.table_float) continue;
    if (node.attrs.wrap !== side) dispatch?.(state.tr.setNodeAttribute($from.before(d), "wrap", side));
    return true;
  }
  return false;
};
const listLabelNames: Readonly<Record<string, string>> = {
  decimal: textKey("Numbered 1, 2, 3"), alpha: textKey("Numbered a, b, c"), Alpha: textKey("Numbered A, B, C"),
  hebrew: textKey("Numbered א, ב, ג"), roman: textKey("Numbered i, ii, iii"), Roman: textKey("Numbered I, II, III"),
};
/// Numbers the numbered list the caret is in in `label`'s style.
const setListLabel = (label: string): Command => (state, dispatch) => {
  const { $from } = state.selection;
  for (let d = $from.depth; d > 0; d--) {
    if ($from.node(d).type !== schema.nodes.ordered_list) continue;
    dispatch?.(state.tr.setNodeAttribute($from.before(d), "label", label));
    return true;
  }
  return false;
};
/// Rows of a table of the schema's, each running the insets' operation
/// `operation` with its kind (the custom kinds, which need a length, wait
/// for the form that asks for it).
const insetRows = (prefix: string, labels: Readonly<Record<string, string>>, where: string, operation: string) =>
  Object.entries(labels).map(([kind, label]) =>
    kind === "custom"
      ? { id: `${prefix}${kind}`, label, where, waits: waitTexts.form }
      : {
          id: `${prefix}${kind}`, label, where,
          run: writing((ops) => {
            const f = (ops as unknown as Record<string, unknown>)[operation];
            return typeof f === "function" && (f as (kind: string) => boolean)(kind) === true;
          }),
        },
  );

/// The tables that other parts of the editor own, given to the registry by
/// those parts: the symbols and formula alphabets come with the symbol tables.
export interface FamilyTables {
  readonly symbols: () => readonly SymbolRow[];
  readonly mathFonts: () => readonly MathFontRow[];
}

let tables: FamilyTables = { symbols: () => [], mathFonts: () => [] };

/// Installs where the symbol and alphabet families take their tables from;
/// answers the function that puts the empty tables back.
export function useFamilyTables(given: Partial<FamilyTables>): () => void {
  const before = tables;
  tables = { ...tables, ...given };
  return () => {
    tables = before;
  };
}

/// The families, in registry order.
export const families: readonly Family[] = Object.freeze<Family[]>([
  {
    prefix: "table.",
    rows: () =>
      tableRows.map((r) => ({
        id: `table.${r.id}`, label: r.label, where: Table, needs: inTable,
        ...(r.run ? { run: r.run } : r.command ? { run: edit(((cmd: Command): Command => (state, dispatch) => isInTable(state) && cmd(state, dispatch))(r.command)) } : { waits: waitTexts.tableCommands }),
      })),
  },
  {
    prefix: "doc.columns.",
    rows: () => ([1, 2, 3] as const).map((n) => ({ id: `doc.columns.${n}`, label: textKey("Columns: {count}"), labelValues: { count: String(n) }, where: Document, run: edit(setColumns(n)) })),
  },
  {
    prefix: "doc.cite.",
    rows: () => [
      { id: "doc.cite.numeric", label: textKey("Citations: by number"), where: Document, run: edit(setCiteStyle("numeric")) },
      { id: "doc.cite.authoryear", label: textKey("Citations: by author and year"), where: Document, run: edit(setCiteStyle("authoryear")) },
    ],
  },
  {
    prefix: "doc.paper.",
    rows: () => paperSizes.map((p) => ({ id: `doc.paper.${p.id}`, label: textKey("Paper: {paper}"), labelValues: { paper: p.name }, where: Document, run: edit(setPaper(p.id)) })),
  },
  { prefix: "doc.language.", rows: () => languageLabels.map((l) => ({ id: `doc.language.${l.id}`, label: l.label, where: Document, run: edit(setDocLanguage(l.id)) })) },
  {
    prefix: "doc.face.",
    rows: () => [
      ...shippedFaces().filter((f) => f.latin).map((f) => ({
        id: `doc.face.${f.family}`, label: textKey("Set in {face}"), labelValues: { face: f.family }, where: Document, run: edit(setDocFace(f.family, "latin")),
      })),
      { id: "font.choose", label: textKey("All typefaces…"), where: Document, waits: waitTexts.fonts },
      { id: "font.forNew", label: textKey("Typeface for new documents…"), where: Document, waits: waitTexts.fonts },
      { id: "font.hebrew", label: textKey("Typeface of Hebrew text…"), where: Document, waits: waitTexts.fonts },
      { id: "font.arabic", label: textKey("Typeface of Arabic text…"), where: Document, waits: waitTexts.fonts },
      { id: "font.selection", label: textKey("All typefaces for the selection…"), where: Format, waits: waitTexts.fonts },
    ],
  },
  {
    prefix: "doc.fontsize.",
    rows: () => (Object.keys(sizePoints).map(Number) as (keyof typeof sizePoints)[]).map((n) => ({ id: `doc.fontsize.${n}`, label: textKey("Type size: {size} pt"), labelValues: { size: String(n) }, where: Document, run: edit(setDocFontSize(n)) })),
  },
  { prefix: "doc.spacing.", rows: () => spacings.map((s) => ({ id: `doc.spacing.${s.id}`, label: s.label, where: Document, run: edit(setLineSpacing(s.id)) })) },
  { prefix: "doc.parasep.", rows: () => paraSepKinds.map((k) => ({ id: `doc.parasep.${k}`, label: paraSepLabels[k], where: Document, run: edit(setParaSep(k)) })) },
  {
    prefix: "doc.listdepth.",
    rows: () => listDepths.map((n) => ({ id: `doc.listdepth.${n}`, label: textKey("Contents down to level {n}"), labelValues: { n: String(n) }, where: Document, run: edit(setListDepth(n)) })),
  },
  {
    prefix: "doc.numberdepth.",
    rows: () => numberDepths.map((n) => ({ id: `doc.numberdepth.${n}`, label: textKey("Numbers down to level {n}"), labelValues: { n: String(n) }, where: Document, run: edit(setNumberDepth(n)) })),
  },
  { prefix: "doc.margins.", rows: () => marginPresets.map((m) => ({ id: `doc.margins.${m.id}`, label: m.label, where: Document, run: edit(setMargins(m.id)) })) },
  {
    prefix: "figure.wrap.",
    rows: () =>
      (["l", "r", ""] as const).map((side) => ({
        id: `figure.wrap.${wrapLabels[side].id}`, label: wrapLabels[side].label, where: Format, needs: atFloat, run: edit(setWrap(side)),
      })),
  },
  {
    prefix: "insert.code.",
    rows: () => [
      ...codeLanguages.map((l) => ({
        id: `insert.code.${l.id}`, label: textKey("Program in {language}"), labelValues: { language: l.id }, where: Insert, names: l.names, demote: true, waits: waitTexts.programs,
      })),
      { id: "code.title", label: textKey("Program title…"), where: Insert, needs: inProgram, waits: waitTexts.programs },
      { id: "code.beside", label: textKey("A program beside it"), where: Insert, needs: inProgram, waits: waitTexts.programs },
      { id: "code.note", label: textKey("Program note…"), where: Insert, needs: inProgram, waits: waitTexts.programs },
    ],
  },
  {
    prefix: "code.lang.",
    rows: (c) => {
      const state = stateOf(c);
      const away = !state || programAt(state) === null;
      return codeLanguages.map((l) => ({
        id: `code.lang.${l.id}`, label: textKey("Program language: {language}"), labelValues: { language: l.id }, where: Insert,
        names: l.names, demote: away, needs: inProgram, run: edit(setProgramLanguage(l.id)),
      }));
    },
  },
  {
    prefix: "doc.branch.",
    rows: (c) => {
      const state = stateOf(c);
      if (!state) return [];
      const off = readSettings(state.doc.attrs).branchesOff;
      const names = new Set<string>();
      state.doc.descendants((node) => {
        if (node.type === schema.nodes.branch) names.add(String(node.attrs.name));
        return true;
      });
      return [...names].map((name) => {
        const printed = !off.includes(name);
        return {
          id: `doc.branch.${name}`, label: printed ? textKey("Stop printing {name}") : textKey("Print {name}"), labelValues: { name }, where: Document,
          run: edit(setSettings({ branchesOff: printed ? [...off, name] : off.filter((b) => b !== name) })),
        };
      });
    },
  },
  {
    prefix: "insert.contents.",
    rows: () => contentsLabels.map((k) => ({ id: `insert.contents.${k.of}`, label: k.label, where: Insert, run: edit(insertBlock(() => schema.nodes.contents.create({ of: k.of }))) })),
  },
  { prefix: "insert.hspace.", rows: () => insetRows("insert.hspace.", hspaceLabels, Insert, "insertSpace") },
  {
    prefix: "nav.bookmark.",
    rows: (c) => {
      const state = stateOf(c);
      const numbers = c.assume?.bookmarks ?? (state ? bookmarkNumbers(state) : []);
      return numbers.map((n) => ({
        id: `nav.bookmark.${n}`, label: textKey("Go to bookmark {n}"), labelValues: { n: String(n) }, where: textKey("Edit"), keys: `Ctrl+${n}`,
        run: withOps((ops) => ops.goToBookmark(n)),
      }));
    },
  },
  { prefix: "insert.box.", rows: () => insetRows("insert.box.", boxKindLabels, Insert, "box") },
  {
    prefix: "insert.special.",
    rows: () =>
      [...specialCharacters.keys()].map((name) => {
        const keys = keysForCommand(`specialchar-insert ${name}`);
        return {
          id: `insert.special.${name}`, label: specialLabels[name] ?? name, where: Insert, ...(keys ? { shownKeys: keys } : {}),
          run: writing((ops) => ops.insertSpecialChar(name)),
        };
      }),
  },
  { prefix: "insert.field.", rows: () => insetRows("insert.field.", fieldLabels, Insert, "insertField") },
  { prefix: "insert.vspace.", rows: () => insetRows("insert.vspace.", vspaceLabels, Insert, "insertVerticalSpace") },
  {
    prefix: "doc.class.",
    rows: () => documentClasses.map((k) => ({ id: `doc.class.${k.id}`, label: classLabels[k.id], where: Document, run: edit(setDocClass(k.id)) })),
  },
  {
    prefix: "doc.module.",
    rows: () => documentModules.map((m) => ({ id: `doc.module.${m.id}`, label: moduleLabels[m.id], where: Document, run: edit(toggleModule(m.id)) })),
  },
  {
    prefix: "mark.family.",
    rows: () => [
      { id: "mark.family.typewriter", label: textKey("Typewriter"), where: Format, keys: "Ctrl+Shift+P", run: writing((ops) => ops.setFontFamily("typewriter")) },
      { id: "mark.family.sans", label: textKey("Sans serif"), where: Format, run: writing((ops) => ops.setFontFamily("sans")) },
      { id: "mark.family.roman", label: textKey("Roman"), where: Format, run: writing((ops) => ops.setFontFamily("roman")) },
    ],
  },
  { prefix: "align.", rows: () => alignments.map((a) => ({ id: `align.${a.id}`, label: a.label, where: Toolbar, run: text(`paragraph-params \\align ${a.id}`) })) },
  {
    prefix: "indent.",
    rows: () => [
      { id: "indent.in", label: textKey("Indent"), where: Format, run: text("depth-increment") },
      { id: "indent.out", label: textKey("Outdent"), where: Format, run: text("depth-decrement") },
    ],
  },
  { prefix: "dir.", rows: () => directions.map((d) => ({ id: `dir.${d.id}`, label: d.label, where: Direction, run: edit(setBlockDir(d.id)) })) },
  {
    prefix: "layout.",
    rows: () =>
      masterLayouts.map((name) => {
        const base = name.endsWith("*") ? name.slice(0, -1) : name;
        const starred = base !== name;
        const lower = base.toLowerCase();
        const names = [...(layoutCommands[base] ? [layoutCommands[base]] : []), `\\${lower}`, ...(layoutNames[base] ?? []), ...(starred ? [`unnumbered ${lower}`, `${lower} unnumbered`] : [])];
        return {
          id: `layout.${name}`, kind: "layout" as const, label: starred ? unnumbered : base, labelValues: starred ? { layout: base } : undefined,
          where: Layout, names, run: edit(applyLayout(name)),
        };
      }),
  },
  {
    prefix: "list.label.",
    rows: () =>
      Object.keys(listLabelStyles).map((label) => ({
        id: `list.label.${label}`, label: listLabelNames[label] ?? label, where: Layout, needs: textKey("Put the caret in a numbered list first."), run: edit(setListLabel(label)),
      })),
  },
  {
    prefix: "macro.",
    rows: (c) => {
      const ops = c.ops;
      const list = typeof ops?.macros === "function" ? (ops.macros as () => readonly { name: string }[])() : [];
      return list.map((m) => ({
        id: `macro.${m.name}`, kind: "symbol" as const, label: `\\${m.name}`, where: textKey("Your macros"), mono: `\\${m.name}`,
        run: text(`math-insert \\${m.name}`),
      }));
    },
  },
  {
    // The document's own layouts, declared in its macros.
    prefix: "layout.",
    rows: (c) => {
      const state = stateOf(c);
      return state
        ? ownTheoremKinds(state.doc).map((k) => ({ id: `layout.${k.label}`, kind: "layout" as const, label: k.label, where: Layout, names: [k.tex, k.he, k.ar].filter(Boolean), run: edit(applyLayout(k.label)) }))
        : [];
    },
  },
  {
    prefix: "math.env.",
    rows: () =>
      equationStyles.map((s) => ({
        id: `math.env.${s.key}`, kind: "layout" as const, label: s.label, where: textKey("Equation style"), demote: true,
        run: writing((ops) => ops.setMathEnvironment(s.key)),
      })),
  },
  {
    prefix: "math.matrix.",
    rows: () => matrices.map((m) => ({ id: `math.matrix.${m.id}`, label: m.label, where: MathWhere, menuItem: textKey("Matrix…"), run: writing((ops) => ops.insertMatrix(2, 2, m.id)) })),
  },
  {
    prefix: "math.font.",
    rows: () =>
      tables.mathFonts().map((f) => ({
        id: `math.font.${f.id}`, label: f.label, where: textKey("Math text"), demote: true, needs: textKey("Put the caret in a formula first."),
        run: text(`math-insert \\${f.tex}`),
      })),
  },
]);

/// The symbol rows, which come last, after the context rows.
export const symbolFamily: Family = {
  prefix: "symbol.",
  rows: () =>
    tables.symbols().map((s) => ({
      id: `symbol.${s.tex}`, kind: "symbol" as const, label: s.title, where: s.group, tex: s.tex, names: [s.tex], keys: s.keys,
      run: text(`math-insert ${s.tex}`),
    })),
};
