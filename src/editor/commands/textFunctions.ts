/// The functions of the command table in the text (no formula being edited):
/// marks, paragraph settings, structure moves, insertions and new formulas.
import { insertNote } from "../notes/noteCommands";
import type { MarkType, Node as PMNode } from "prosemirror-model";
import { addColumnAfter, addColumnBefore, addRowAfter, addRowBefore, deleteColumn, deleteRow } from "prosemirror-tables";
import { NodeSelection, TextSelection, type Command, type EditorState } from "prosemirror-state";
import type { EditorView } from "prosemirror-view";
import { applyLayout } from "../document/applyLayout";
import { toggleEquationNumber } from "../formulas/equationCommands";
import { toggleMacroFold } from "../macros/macrosPlugin";
import { indentBlocks, liftNestedItem, sinkItem } from "../document/lists";
import { schema } from "../document/schema";
import { tableCommands } from "../tables/tableCommands";
import { layoutGroups, paragraphLayouts } from "../document/tables";
import { clearFormatting, insertQuote, setFontSize, setMarkAttrs, toggleMarkCommand } from "../formatting";
import { argCount } from "../mathcore/argCounts";
import { t } from "../language/uiLanguage";
import { toast } from "../notices/notices";
import { withEntry } from "../formulas/formulaEntry";
import { insertDisplayFormula, setEquationStyle } from "../formulas/formulaCommands";
import { caretToFormulaStart } from "../formulas/formulaTarget";
import { runInViewState } from "./inView";
import { insertPageBreak, insertTextNote } from "../insertion/insertCommands";
import { delimitedLatex, matrixCall } from "./formulaFunctions";
import { mutateTargets } from "./commandSets";
import { specialCharacters, textSpaces } from "../formatting/specialCharacters";
import { moveParagraph, moveSectionAtHeading, moveTableRow, shiftSection } from "./structureMoves";
import { matrixLatex, matrixLimit } from "../mathcore/matrixLatex";
import { readTextStyle } from "./textStyle";

/// The window event that opens the find bar.
export const FIND_EVENT = "tessarel-find";

type TextFunction = (args: readonly string[], view: EditorView) => boolean;

const marks = schema.marks;
const run = (view: EditorView, command: Command) => runInViewState(view, command);
const markToggle = (type: MarkType): TextFunction => (_a, view) => run(view, toggleMarkCommand(type));
const setMark = (type: MarkType, attrs: Record<string, unknown> | null): Command => setMarkAttrs(type, attrs);

const fontSize: TextFunction = (args, view) => run(view, setFontSize(args[0] ?? ""));

/// Each setting of the pairs sets or removes its mark over the selection,
/// or in the stored marks at an empty caret.
const textStyleUpdate: TextFunction = (args, view) => {
  const style = readTextStyle(args);
  if (!style) return false;
  const steps: Command[] = [];
  if (style.color !== undefined) steps.push(setMark(marks.textcolor, style.color ? { color: style.color } : null));
  if (style.bold !== undefined) steps.push(setMark(marks.strong, style.bold ? {} : null));
  if (style.italic !== undefined) steps.push(setMark(marks.em, style.italic ? {} : null));
  if (style.underline !== undefined) steps.push(setMark(marks.underline, style.underline ? {} : null));
  if (style.family !== undefined) steps.push(setMark(marks.family, style.family === "roman" ? null : { family: style.family }));
  let any = false;
  for (const step of steps) any = run(view, step) || any;
  return any;
};

const alignments: Readonly<Record<string, string>> = { left: "left", right: "right", center: "center", block: "justify", justify: "justify", default: "default" };

/// Every text block in the selection that has an `align` attribute gets the value.
const setAlignment = (value: string): Command => (state, dispatch) => {
  const { from, to } = state.selection;
  const tr = state.tr;
  let any = false;
  state.doc.nodesBetween(from, to, (node, pos) => {
    if (!node.isTextblock || !("align" in node.attrs)) return true;
    any = true;
    if (node.attrs.align !== value) tr.setNodeMarkup(pos, undefined, { ...node.attrs, align: value });
    return false;
  });
  if (any && dispatch) dispatch(tr);
  return any;
};

const paragraphParams: TextFunction = (args, view) => {
  if (args[0] !== "\\align" || args.length !== 2 || !Object.hasOwn(alignments, args[1])) return false;
  return run(view, setAlignment(alignments[args[1]]));
};

const notice = (message: string) => {
  toast(t(message), "info");
};

/// Replaces the selection with a node and puts the caret inside it (or after it).
const insertNode = (make: (state: EditorState) => PMNode | null, inside: boolean): Command => (state, dispatch) => {
  const node = make(state);
  if (!node) return false;
  const { $from } = state.selection;
  const fits = node.isInline
    ? $from.parent.inlineContent && $from.parent.canReplaceWith($from.index(), $from.index(), node.type)
    : true;
  if (!fits) return false;
  if (dispatch) {
    const tr = state.tr.replaceSelectionWith(node, node.isInline);
    if (inside) {
      const end = tr.mapping.map(state.selection.from, -1);
      const into = TextSelection.findFrom(tr.doc.resolve(Math.min(end + 1, tr.doc.content.size)), 1, true);
      if (into) tr.setSelection(into);
    }
    dispatch(tr.scrollIntoView());
  }
  return true;
};

/// Puts a node beside the selection, never over it: an inline node at the
/// caret (after a selected node), a block after the top-level block that
/// holds the caret (after a selected top-level block). The caret goes inside
/// the new node when `inside`, else after it.
const insertBeside = (make: () => PMNode | null, inside: boolean): Command => (state, dispatch) => {
  const node = make();
  if (!node) return false;
  const sel = state.selection;
  const $head = state.doc.resolve(sel instanceof NodeSelection ? sel.to : sel.head);
  let at: number;
  if (node.isInline) {
    if (!$head.parent.inlineContent || !$head.parent.canReplaceWith($head.index(), $head.index(), node.type)) return false;
    at = $head.pos;
  } else {
    at = $head.depth > 0 ? $head.after(1) : $head.pos;
  }
  if (dispatch) {
    const tr = state.tr.insert(at, node);
    const into = inside ? TextSelection.findFrom(tr.doc.resolve(at + 1), 1, true) : null;
    tr.setSelection(into ?? TextSelection.near(tr.doc.resolve(at + node.nodeSize)));
    dispatch(tr.scrollIntoView());
  }
  return true;
};

/// A new formula holding `tex`, selected and opened at its first empty cell.
const insertFormula = (tex: string, display = false): Command => (state, dispatch) => {
  const type = display ? schema.nodes.math_display : schema.nodes.math_inline;
  const node = type.create({ tex });
  const { $from } = state.selection;
  if (!display && !$from.parent.inlineContent) return false;
  if (dispatch) {
    const tr = state.tr.replaceSelectionWith(node, false);
    const at = tr.mapping.map(state.selection.from, -1);
    const $at = tr.doc.resolve(Math.min(at, tr.doc.content.size));
    const placed = $at.nodeAfter?.type === type ? at : null;
    if (placed !== null) withEntry(tr.setSelection(NodeSelection.create(tr.doc, placed)), { at: "slot" });
    dispatch(tr.scrollIntoView());
  }
  return true;
};

/// The LaTeX for a command with its empty arguments: a known command gets
/// one empty group per argument it takes.
function withEmptyArguments(tex: string): string {
  const m = /^\\([A-Za-z]+)$/.exec(tex);
  if (!m) return tex;
  return tex + "{}".repeat(Math.max(0, argCount(m[1])));
}


/// The layouts of the document model, by name.
const modelLayouts: ReadonlySet<string> = new Set([...paragraphLayouts, ...layoutGroups.flatMap((g) => g.layouts)]);

/// The layout a `layout` command names ("_" read as blanks), when it is one of the model's.
export function modelLayout(args: readonly string[]): string | null {
  const name = args.join(" ").replaceAll("_", " ");
  return modelLayouts.has(name) ? name : null;
}

/// The tables' features the command table knows in the text.
const tableFeatures: Readonly<Record<string, Command>> = {
  "append-row": addRowAfter, "add-row-before": addRowBefore, "delete-row": deleteRow, "append-column": addColumnAfter,
  "add-column-before": addColumnBefore, "delete-column": deleteColumn, "move-row-up": moveTableRow(-1),
  "move-row-down": moveTableRow(1), "swap-row": moveTableRow(1),
  // The editor's own names, which move rows across their neighbours and keep the selection on them.
  ...tableCommands,
};

/// A table of `columns` × `rows` empty cells.
function tableOf(columns: number, rows: number): PMNode | null {
  const cell = () => schema.nodes.table_cell.createAndFill();
  const row = () => schema.nodes.table_row.createAndFill(null, Array.from({ length: columns }, cell).filter((c): c is PMNode => c !== null));
  return schema.nodes.table.createAndFill(null, Array.from({ length: rows }, row).filter((r): r is PMNode => r !== null));
}

const selectedFormula = (state: EditorState) => {
  const sel = state.selection;
  return sel instanceof NodeSelection && (sel.node.type === schema.nodes.math_inline || sel.node.type === schema.nodes.math_display) ? sel : null;
};

/// Turns the formula at the caret into the kind a `math-mutate` target
/// names: inline, or displayed in an equation style (a new displayed
/// formula when there is none).
const mutate = (target: string): Command => {
  const to = mutateTargets.get(target);
  return to ? setEquationStyle(to.style, !to.display) : () => false;
};

/// Makes the selection, or the selected inline formula, a displayed formula;
/// with nothing selected a new, empty displayed formula.
const mathDisplay: Command = (state, dispatch) => {
  const sel = state.selection;
  const formula = selectedFormula(state);
  if (formula?.node.type === schema.nodes.math_display) return false;
  const tex = formula ? (formula.node.attrs.tex as string) : sel.empty ? "" : state.doc.textBetween(sel.from, sel.to, " ");
  // From text, the displayed formula takes the place of an empty paragraph
  // or splits the block, and opens at its first empty cell.
  if (!formula) return insertDisplayFormula(tex)(state, dispatch);
  return insertFormula(tex, true)(state, dispatch);
};

/// Selects the first reference after the selection; does not apply when
/// there is none.
const nextReference: Command = (state, dispatch) => {
  const after = state.selection.to;
  let found: number | null = null;
  state.doc.nodesBetween(after, state.doc.content.size, (node, pos) => {
    if (found !== null) return false;
    if (node.type === schema.nodes.ref && pos >= after) found = pos;
    return true;
  });
  if (found === null) return false;
  if (dispatch) dispatch(state.tr.setSelection(NodeSelection.create(state.doc, found)).scrollIntoView());
  return true;
};

/// The functions that act in the text, by name.
export const textFunctions: ReadonlyMap<string, TextFunction> = new Map<string, TextFunction>([
  ["font-bold", markToggle(marks.strong)],
  ["font-boldsymbol", markToggle(marks.strong)],
  ["font-emph", markToggle(marks.em)],
  ["font-ital", markToggle(marks.em)],
  ["font-underline", markToggle(marks.underline)],
  ["font-strikeout", markToggle(marks.strikeout)],
  ["font-noun", markToggle(marks.noun)],
  ["font-roman", (_a, view) => run(view, setMark(marks.family, null))],
  ["font-sans", (_a, view) => run(view, setMark(marks.family, { family: "sans" }))],
  ["font-typewriter", (_a, view) => run(view, setMark(marks.family, { family: "typewriter" }))],
  ["font-default", (_a, view) => run(view, clearFormatting)],
  ["font-size", fontSize],
  ["textstyle-update", textStyleUpdate],
  ["paragraph-params", paragraphParams],
  ["depth-increment", (_a, view) => run(view, sinkItem) || run(view, indentBlocks(1, notice))],
  ["depth-decrement", (_a, view) => run(view, liftNestedItem) || run(view, indentBlocks(-1, notice))],
  [
    "specialchar-insert",
    (args, view) => {
      const ch = specialCharacters.get(args[0] ?? "");
      return ch === undefined ? false : run(view, (state, dispatch) => (dispatch?.(state.tr.insertText(ch).scrollIntoView()), true));
    },
  ],
  [
    "space-insert",
    (args, view) => {
      if (!textSpaces.has(args[0] ?? "")) return false;
      const ch = specialCharacters.get(args[0])!;
      return run(view, (state, dispatch) => (dispatch?.(state.tr.insertText(ch).scrollIntoView()), true));
    },
  ],
  ["outline-up", (_a, view) => run(view, moveSectionAtHeading(-1))],
  ["outline-down", (_a, view) => run(view, moveSectionAtHeading(1))],
  ["paragraph-move-up", (_a, view) => run(view, moveParagraph(-1))],
  ["paragraph-move-down", (_a, view) => run(view, moveParagraph(1))],
  ["outline-out", (_a, view) => run(view, shiftSection(-1))],
  ["outline-in", (_a, view) => run(view, shiftSection(1))],
  [
    "dialog-show",
    (args) => {
      if (args[0] !== "findreplace" && args[0] !== "findreplaceadv") return false;
      window.dispatchEvent(new CustomEvent(FIND_EVENT, { detail: { replace: true, advanced: args[0] === "findreplaceadv" } }));
      return true;
    },
  ],
  ["ert-insert", (_a, view) => run(view, insertBeside(() => schema.nodes.ert.createAndFill({ open: true }), true))],
  ["footnote-insert", (_a, view) => run(view, insertTextNote("footnote"))],
  ["note-insert", (_a, view) => run(view, insertNote())],
  ["newline-insert", (_a, view) => !selectedFormula(view.state) && run(view, insertBeside(() => schema.nodes.hard_break.create(), false))],
  ["newpage-insert", (_a, view) => run(view, insertPageBreak())],
  [
    "tabular-feature",
    (args, view) => {
      const feature = tableFeatures[args.join(" ")];
      return feature === undefined ? false : run(view, feature);
    },
  ],
  [
    "tabular-insert",
    (args, view) => {
      const size = (arg: string | undefined) => Math.max(1, Math.min(matrixLimit, Math.round(Number(arg ?? 5)) || 5));
      return run(view, insertNode(() => tableOf(size(args[0]), size(args[1])), true));
    },
  ],
  ["quote-insert", (args, view) => !args.includes("plain") && run(view, insertQuote(args[0] === "inner"))],
  ["math-mode", (_a, view) => run(view, insertFormula(""))],
  [
    "math-matrix",
    (args, view) => run(view, insertFormula(matrixLatex(matrixCall(args)))),
  ],
  ["math-display", (_a, view) => run(view, mathDisplay)],
  [
    "math-insert",
    (args, view) => {
      const { state } = view;
      // A selection gives way to the formula after it, not to be replaced.
      if (!state.selection.empty) view.dispatch(state.tr.setSelection(TextSelection.create(state.doc, state.selection.to)));
      return run(view, insertFormula(args.length > 0 ? withEmptyArguments(args.join(" ")) : ""));
    },
  ],
  ["math-subscript", (_a, view) => run(view, insertFormula("_{}"))],
  ["math-superscript", (_a, view) => run(view, insertFormula("^{}"))],
  [
    "math-delim",
    (args, view) => run(view, insertFormula(delimitedLatex(args, " "))),
  ],
  ["self-insert", (args, view) => args.length > 0 && run(view, (state, dispatch) => (dispatch?.(state.tr.insertText(args.join(" ")).scrollIntoView()), true))],
  [
    "math-mutate",
    (args, view) => {
      const done = run(view, mutate(args[0] ?? ""));
      if (done) caretToFormulaStart(view.dom);
      return done;
    },
  ],
  ["math-number-toggle", (_a, view) => run(view, toggleEquationNumber)],
  ["math-macro-fold", () => (toggleMacroFold(), true)],
  ["reference-next", (_a, view) => run(view, nextReference)],
  [
    "layout",
    (args, view) => {
      const layout = modelLayout(args);
      return layout !== null && run(view, applyLayout(layout));
    },
  ],
]);
