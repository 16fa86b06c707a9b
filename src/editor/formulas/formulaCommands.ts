/// The document's commands for formulas: inserting an inline or a displayed
/// formula (or a selection turned into one), switching a formula between
/// inline and displayed, entering a formula from the text by the arrows, and
/// the Backspace and Delete keys beside a displayed formula. Each selects
/// the formula it makes or reaches, with an entry request saying where its
/// caret goes in. Commands over the editor state; no DOM.
import type { Node as PMNode, NodeType, ResolvedPos } from "prosemirror-model";
import { NodeSelection, TextSelection, type Command, type EditorState, type Transaction } from "prosemirror-state";
import { schema } from "../document/schema";
import { t } from "../language/uiLanguage";
import { rendersAsFormula } from "../mathcore/surface/renderFormula";
import { drawnDir } from "../document/visualMotion";
import { equationStyle, styleFormula, styleOf } from "../mathcore/styles";
import { FormulaEditor } from "../mathcore/editor";
import { joinAutomatic } from "../mathcore/breaking";
import { parserMacrosOfState } from "../macros/macrosPlugin";
import { numberedRows, rowLabelsOf, unnumberedOf } from "../document/numbering";
import { formulaLeftKey, withEntry, type EntryRequest } from "./formulaEntry";

const formulaTypes: ReadonlySet<NodeType> = new Set([schema.nodes.math_inline, schema.nodes.math_display]);

/// Whether a node is a formula.
export const isFormula = (node: PMNode | null | undefined): node is PMNode => !!node && formulaTypes.has(node.type);

// The nearest formula of `type` to `near` within 6 positions, preferring an empty one.
function nearestFormula(doc: PMNode, type: NodeType, near: number): number | null {
  let best: { pos: number; score: number } | null = null;
  const from = Math.max(0, near - 6);
  const to = Math.min(doc.content.size, near + 6);
  doc.nodesBetween(from, to, (node, pos) => {
    if (node.type !== type) return;
    const score = Math.abs(pos - near) + (node.attrs.tex === "" ? 0 : 100);
    if (!best || score < best.score) best = { pos, score };
  });
  return (best as { pos: number } | null)?.pos ?? null;
}

function selectFormula(tr: Transaction, type: NodeType, near: number, request: EntryRequest): Transaction | null {
  const pos = nearestFormula(tr.doc, type, near);
  if (pos === null) return null;
  return withEntry(tr.setSelection(NodeSelection.create(tr.doc, pos)), request).scrollIntoView();
}

/// Inserts an inline formula at the caret, entering it at its first empty
/// cell. A selected text becomes the formula's LaTeX when the renderer
/// takes it; otherwise it stays, and `refuse` is called with the notice.
export function insertInlineFormula(refuse: (notice: string) => void, tex = ""): Command {
  return (state, dispatch) => {
    const sel = state.selection;
    if (!(sel instanceof TextSelection) || !sel.$from.parent.inlineContent || sel.$from.parent !== sel.$to.parent) return false;
    const $from = sel.$from;
    const type = schema.nodes.math_inline;
    if (!$from.parent.canReplaceWith($from.index(), $from.index(), type)) return false;
    let latex = tex;
    if (!sel.empty) {
      latex = state.doc.textBetween(sel.from, sel.to, " ").trim();
      if (!rendersAsFormula(latex)) {
        if (dispatch) refuse(t("That selection is not a valid formula, so it has been left as it is."));
        return true;
      }
    }
    if (!dispatch) return true;
    const tr = state.tr.replaceRangeWith(sel.from, sel.to, type.create({ tex: latex }));
    const done = selectFormula(tr, type, sel.from, { at: "slot" });
    if (done) dispatch(done);
    return true;
  };
}

/// Inserts a displayed formula of `tex` (empty when absent) at the caret:
/// in place of an empty paragraph, else splitting the text block at the
/// caret; the formula is selected and entered at its first empty cell.
export function insertDisplayFormula(tex = ""): Command {
  return (state, dispatch) => {
    const sel = state.selection;
    if (!(sel instanceof TextSelection)) return false;
    const $from = sel.$from;
    const node = schema.nodes.math_display.create({ tex });
    if (!$from.parent.isTextblock || $from.depth === 0) return false;
    const $block = state.doc.resolve($from.before());
    const container = $block.parent;
    if (!container.canReplaceWith($block.index(), $block.index() + 1, node.type)) return false;
    if (!dispatch) return true;
    const tr = state.tr;
    let near: number;
    if ($from.parent.content.size === 0 && sel.empty) {
      tr.replaceWith($from.before(), $from.after(), node);
      near = $from.before();
    } else {
      tr.replaceSelectionWith(node, false);
      near = tr.mapping.map(sel.from, -1);
    }
    const done = selectFormula(tr, node.type, near, { at: "slot" });
    if (done) dispatch(done);
    return true;
  };
}

/// The formula a command acts on: the selected one, else the inline formula
/// just after or before the caret.
export function formulaAtCaret(state: EditorState): { node: PMNode; pos: number } | null {
  const sel = state.selection;
  if (sel instanceof NodeSelection && isFormula(sel.node)) return { node: sel.node, pos: sel.from };
  if (!sel.empty) return null;
  const $h = sel.$head;
  if ($h.nodeAfter?.type === schema.nodes.math_inline) return { node: $h.nodeAfter, pos: $h.pos };
  if ($h.nodeBefore?.type === schema.nodes.math_inline) return { node: $h.nodeBefore, pos: $h.pos - $h.nodeBefore.nodeSize };
  return null;
}

const acceptsInline = (node: PMNode | null | undefined): node is PMNode =>
  !!node && node.isTextblock && node.type.contentMatch.matchType(schema.nodes.math_inline) !== null;

/// Switches the formula at the caret between inline and displayed. A
/// displayed formula goes to the end of the text block before it, else the
/// start of the one after, else a paragraph of its own; an inline one
/// becomes a displayed formula where it stood, splitting its block. The
/// caret enters at the first empty cell, or the start.
export const toggleFormulaDisplay: Command = (state, dispatch) => switchFormula(state, dispatch, inlineStyle, { at: "slot", orStart: true });

// The style a formula keeps when it is switched: the same, except that the
// two styles set across the column, which no line of text can hold, become
// their stacked and aligned counterparts when the formula goes inline.
function inlineStyle(tex: string, toInline = true): string {
  if (!toInline) return tex;
  const style = styleOf(tex);
  return style === "multline" ? styleFormula(tex, "gather") : style === "flalign" ? styleFormula(tex, "align") : tex;
}

/// The numbering attributes of a displayed formula whose LaTeX becomes
/// `tex` in another style: a formula that had a number keeps one, and a
/// row's label whose row had a number and has none any more (its rows joined into one
/// line, or a `multline`, which numbers only its last) moves to the
/// formula's label, or to the first numbered row, when that is free, so
/// that references to it still find a number.
/// @internal
export function numbersKept(attrs: Readonly<Record<string, unknown>>, tex: string): { unnumbered: number[]; rowLabels: (string | null)[]; label: unknown } {
  const oldTex = typeof attrs.tex === "string" ? attrs.tex : "";
  let unnumbered = unnumberedOf(attrs);
  const before = numberedRows(oldTex, unnumbered);
  if (before.some(Boolean) && !numberedRows(tex, unnumbered).some(Boolean)) unnumbered = [];
  const flags = numberedRows(tex, unnumbered);
  // A label of a row that had no number stays with its row, or past the
  // last one, for the style that gives it back.
  const rowLabels = rowLabelsOf(attrs);
  while (rowLabels.length < flags.length) rowLabels.push(null);
  let label = attrs.label;
  const firstNumbered = flags.indexOf(true);
  for (const [i, l] of rowLabelsOf(attrs).entries()) {
    if (!l || flags[i] || !before[i]) continue;
    rowLabels[i] = null;
    if (typeof label !== "string" || !label.trim()) label = l;
    else if (firstNumbered >= 0 && !rowLabels[firstNumbered]) rowLabels[firstNumbered] = l;
  }
  while (rowLabels.length && rowLabels[rowLabels.length - 1] === null) rowLabels.pop();
  return { unnumbered, rowLabels, label };
}

// The LaTeX of a formula without the lines the program made to fit it to
// its column: those are no rows of the writer's, and a style or a line of
// text made of them would keep each break's repeated relation and indent.
function writersLatex(state: EditorState, node: PMNode): string {
  const tex = node.attrs.tex as string;
  if (node.type !== schema.nodes.math_display || node.attrs.autoBroken !== true) return tex;
  const ed = new FormulaEditor(tex, { macros: parserMacrosOfState(state) });
  ed.setMadeLines(true);
  joinAutomatic(ed);
  return ed.latex;
}

// Switches the formula at the caret between inline and displayed, its LaTeX
// passed through `restyle` (told whether it goes inline), entering it as
// `request` says.
function switchFormula(
  state: EditorState, dispatch: ((tr: Transaction) => void) | undefined, restyle: (tex: string, toInline: boolean) => string,
  request: EntryRequest,
): boolean {
  const at = formulaAtCaret(state);
  if (!at) return false;
  const { node, pos } = at;
  const tex = restyle(writersLatex(state, node), node.type === schema.nodes.math_display);
  const tr = state.tr;
  if (node.type === schema.nodes.math_display) {
    const $pos = state.doc.resolve(pos);
    const inline = schema.nodes.math_inline.create({ tex });
    const before = $pos.nodeBefore;
    const after = state.doc.resolve(pos + node.nodeSize).nodeAfter;
    let near: number;
    if (acceptsInline(before)) {
      tr.delete(pos, pos + node.nodeSize).insert(pos - 1, inline);
      near = pos - 1;
    } else if (acceptsInline(after)) {
      tr.delete(pos, pos + node.nodeSize).insert(pos + 1, inline);
      near = pos + 1;
    } else {
      if (!$pos.parent.canReplaceWith($pos.index(), $pos.index() + 1, schema.nodes.paragraph)) return false;
      tr.replaceWith(pos, pos + node.nodeSize, schema.nodes.paragraph.create(null, inline));
      near = pos + 1;
    }
    if (!dispatch) return true;
    const done = selectFormula(tr, inline.type, near, request);
    if (done) dispatch(done);
    return true;
  }
  const $pos = state.doc.resolve(pos);
  const block = $pos.parent;
  const display = schema.nodes.math_display.create({ tex });
  const $block = state.doc.resolve($pos.before());
  if ($pos.depth === 0 || !$block.parent.canReplaceWith($block.index(), $block.index() + 1, display.type)) return false;
  if (!dispatch) return true;
  let near: number;
  if (block.childCount === 1) {
    tr.replaceWith($pos.before(), $pos.after(), display);
    near = $pos.before();
  } else if ($pos.parentOffset === 0) {
    tr.delete(pos, pos + node.nodeSize).insert($pos.before(), display);
    near = $pos.before();
  } else if ($pos.parentOffset + node.nodeSize === block.content.size) {
    tr.delete(pos, pos + node.nodeSize);
    near = tr.mapping.map($pos.after());
    tr.insert(near, display);
  } else {
    tr.delete(pos, pos + node.nodeSize).split(pos);
    near = pos + 1;
    tr.insert(near, display);
  }
  const done = selectFormula(tr, display.type, near, request);
  if (done) dispatch(done);
  return true;
}

/// Sets the equation style `key` of the formula at the caret: a displayed
/// formula is converted in place, an inline one becomes displayed in that
/// style; with no formula, a new displayed formula in that style (not for
/// `simple`). The caret enters at the start. `inline` asks for the formula
/// to end inline instead (its rows joined into one line).
export function setEquationStyle(key: string, inline = false): Command {
  return (state, dispatch) => {
    const style = equationStyle(key);
    if (!style) return false;
    const at = formulaAtCaret(state);
    const restyle = (tex: string) => styleFormula(tex, key);
    const start: EntryRequest = { at: "start" };
    if (!at) return !inline && key !== "simple" && insertDisplayFormula(restyle(""))(state, dispatch);
    const isDisplay = at.node.type === schema.nodes.math_display;
    if (isDisplay === inline) return switchFormula(state, dispatch, restyle, start);
    const tex = restyle(writersLatex(state, at.node));
    if (dispatch) {
      // The rows are the writer's now: none of them was made to fit the column.
      const tr = state.tr.setNodeMarkup(at.pos, null, { ...at.node.attrs, ...numbersKept(at.node.attrs, tex), tex, autoBroken: false, brokenFor: 0 });
      dispatch(withEntry(tr.setSelection(NodeSelection.create(tr.doc, at.pos)), start).scrollIntoView());
    }
    return true;
  };
}

// The displayed formula just before (`dir` -1) or after the text block `$pos` stands in.
function displayBeside($pos: ResolvedPos, dir: -1 | 1): { node: PMNode; pos: number } | null {
  if ($pos.depth === 0) return null;
  const $block = $pos.doc.resolve(dir < 0 ? $pos.before() : $pos.after());
  const node = dir < 0 ? $block.nodeBefore : $block.nodeAfter;
  if (node?.type !== schema.nodes.math_display) return null;
  return { node, pos: dir < 0 ? $block.pos - node.nodeSize : $block.pos };
}

/// Backspace (`dir` -1) or Delete beside a displayed formula. In an empty
/// paragraph right after (before) one, the paragraph goes and the caret
/// enters the formula at its end (start). At the start of the paragraph the
/// caret came to by leaving a displayed formula forward, Backspace does not
/// join the two: an empty paragraph keeps the key, a non-empty one gets an
/// empty paragraph before it, with the caret there.
export function deleteBesideFormula(dir: -1 | 1): Command {
  return (state, dispatch) => {
    const sel = state.selection;
    if (!(sel instanceof TextSelection) || !sel.empty) return false;
    const $h = sel.$head;
    if (!$h.parent.isTextblock) return false;
    const beside = displayBeside($h, dir);
    if (!beside) return false;
    const empty = $h.parent.content.size === 0;
    if (dir < 0 && formulaLeftKey.getState(state) === $h.pos && $h.parentOffset === 0) {
      if (empty) return true;
      if (!dispatch) return true;
      const tr = state.tr.insert($h.before(), schema.nodes.paragraph.create());
      dispatch(tr.setSelection(TextSelection.create(tr.doc, $h.before() + 1)).scrollIntoView());
      return true;
    }
    if (!empty || $h.parent.type !== schema.nodes.paragraph) return false;
    if (!dispatch) return true;
    const tr = state.tr.delete($h.before(), $h.after());
    const pos = tr.mapping.map(beside.pos, dir < 0 ? -1 : 1);
    dispatch(withEntry(tr.setSelection(NodeSelection.create(tr.doc, pos)), { at: dir < 0 ? "end" : "start", logical: true }).scrollIntoView());
    return true;
  };
}

/// Left or Right next to a formula: the arrow selects it and enters it on
/// the side it comes from (its start when moving forward in the text). An
/// inline formula is reached beside the caret, a displayed one from the
/// edge of the block next to it.
export function arrowIntoFormula(key: "left" | "right"): Command {
  return (state, dispatch) => {
    const sel = state.selection;
    if (!(sel instanceof TextSelection) || !sel.empty) return false;
    const $h = sel.$head;
    if (!$h.parent.isTextblock) return false;
    const forward = (key === "right") !== (drawnDir(state, $h) === "rtl");
    const neighbour = forward ? $h.nodeAfter : $h.nodeBefore;
    let pos: number | null = null;
    if (neighbour?.type === schema.nodes.math_inline) pos = forward ? $h.pos : $h.pos - neighbour.nodeSize;
    else if ($h.parentOffset === (forward ? $h.parent.content.size : 0)) pos = displayBeside($h, forward ? 1 : -1)?.pos ?? null;
    if (pos === null) return false;
    if (dispatch) dispatch(withEntry(state.tr.setSelection(NodeSelection.create(state.doc, pos)), { at: forward ? "start" : "end", logical: true }).scrollIntoView());
    return true;
  };
}

/// Selects the formula next to the caret (the selected one, else the inline
/// formula just after or before it), which opens it at its first empty cell.
export const selectFormulaAtCaret: Command = (state, dispatch) => {
  const at = formulaAtCaret(state);
  if (!at) return false;
  if (dispatch) dispatch(withEntry(state.tr.setSelection(NodeSelection.create(state.doc, at.pos)), { at: "slot" }).scrollIntoView());
  return true;
};
