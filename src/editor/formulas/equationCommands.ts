/// Equation numbers and labels from the document's side: switching a
/// displayed formula's number or one line's number, setting and suggesting
/// labels, and reading, copying and following references. Each command has
/// ProseMirror's shape: without `dispatch` it only says whether it applies.
/// The numbers themselves are counted by the numbering (`countNumbers`).
import type { Node as PMNode } from "prosemirror-model";
import { NodeSelection, TextSelection, type Command, type EditorState } from "prosemirror-state";
import { splitFormulaRows, unnumberedOf } from "../document/numbering";
import type { RefKind } from "../document/referenceCommands";

/// A node and where it starts.
export interface Placed {
  node: PMNode;
  pos: number;
}

/// The displayed formula a formula command acts on: the one selected, the
/// one the selection lies in, or the one that directly follows the caret
/// (next to it, or as the block after the caret's text block).
export function displayAtCaret(state: EditorState): Placed | null {
  const sel = state.selection;
  if (sel instanceof NodeSelection && sel.node.type.name === "math_display") return { node: sel.node, pos: sel.from };
  const $from = sel.$from;
  for (let d = $from.depth; d > 0; d--) {
    if ($from.node(d).type.name === "math_display") return { node: $from.node(d), pos: $from.before(d) };
  }
  const after = $from.nodeAfter;
  if (after?.type.name === "math_display") return { node: after, pos: $from.pos };
  if ($from.depth > 0 && $from.parent.isTextblock) {
    const end = $from.after();
    const next = state.doc.resolve(end).nodeAfter;
    if (next?.type.name === "math_display") return { node: next, pos: end };
  }
  return null;
}

/// "Number equation": switches the number of the displayed formula at the
/// caret; not applicable without one.
export const toggleEquationNumber: Command = (state, dispatch) => {
  const found = displayAtCaret(state);
  if (!found) return false;
  if (dispatch) dispatch(keepSelection(state, found, state.tr.setNodeAttribute(found.pos, "numbered", found.node.attrs.numbered !== true)));
  return true;
};

/// "Number this line": the row `row` of the displayed formula at the caret
/// (the open formula's caret row; 0 when unknown, clamped to the rows) is
/// taken from or added to the rows without a number, and the formula is
/// numbered. Not applicable to a formula of one row.
export function toggleEquationLineNumber(row: number | null = null): Command {
  return (state, dispatch) => {
    const found = displayAtCaret(state);
    if (!found) return false;
    const rows = splitFormulaRows(String(found.node.attrs.tex ?? "")).length;
    if (rows < 2) return false;
    if (dispatch) {
      const r = Math.min(rows - 1, Math.max(0, Number.isInteger(row) ? (row as number) : 0));
      const was = unnumberedOf(found.node.attrs);
      const unnumbered = was.includes(r) ? was.filter((i) => i !== r) : [...was, r].sort((a, b) => a - b);
      const tr = state.tr.setNodeMarkup(found.pos, undefined, { ...found.node.attrs, unnumbered, numbered: true });
      dispatch(keepSelection(state, found, tr));
    }
    return true;
  };
}

// A node selection on the changed node stays on it.
function keepSelection(state: EditorState, found: Placed, tr: EditorState["tr"]) {
  if (state.selection instanceof NodeSelection && state.selection.from === found.pos) tr.setSelection(NodeSelection.create(tr.doc, found.pos));
  return tr;
}

const labelled = new Set(["heading", "figure", "table_float"]);

/// What a label is set on: the displayed formula at the caret, else the
/// heading, figure or table float around the caret, else a selected figure.
export function labelTarget(state: EditorState): Placed | null {
  const display = displayAtCaret(state);
  if (display) return display;
  const sel = state.selection;
  const $from = sel.$from;
  for (let d = $from.depth; d > 0; d--) {
    if (labelled.has($from.node(d).type.name)) return { node: $from.node(d), pos: $from.before(d) };
  }
  if (sel instanceof NodeSelection && labelled.has(sel.node.type.name)) return { node: sel.node, pos: sel.from };
  return null;
}

/// Sets the label of what `labelTarget` finds to `text`, trimmed, or clears
/// it when blank; a label on a displayed formula also numbers it. Not
/// applicable when there is nothing to label or nothing would change.
export function setLabel(text: string): Command {
  return (state, dispatch) => {
    const found = labelTarget(state);
    if (!found) return false;
    const label = text.trim() || null;
    const attrs: Record<string, unknown> = { ...found.node.attrs, label };
    if (label && found.node.type.name === "math_display") attrs.numbered = true;
    if (Object.keys(attrs).every((k) => attrs[k] === found.node.attrs[k])) return false;
    if (dispatch) dispatch(keepSelection(state, found, state.tr.setNodeMarkup(found.pos, undefined, attrs)));
    return true;
  };
}

// Letters a section's label keeps besides a to z and 0 to 9: Hebrew and Arabic.
const sectionLetters = /[\u0590-\u05FF\u0620-\u064A\u066E-\u06FF]/u;

/// A text as a label's name: lower case, every run of characters other than
/// a to z and 0 to 9 (and, with `keepRtl`, Hebrew and Arabic letters) made
/// one "-", dashes trimmed from both ends, at most 32 characters.
export function labelSlug(text: string, keepRtl = false): string {
  let out = "";
  for (const ch of text.toLowerCase()) {
    if (/[a-z0-9]/.test(ch) || (keepRtl && sectionLetters.test(ch))) out += ch;
    else if (!out.endsWith("-")) out += "-";
  }
  const trim = (s: string) => s.replace(/^-+|-+$/g, "");
  return trim(Array.from(trim(out)).slice(0, 32).join(""));
}

/// The label offered when one is asked for: the current label; else `eq:`
/// for a displayed formula, `fig:` and the picture's name without its
/// extension, `tab:` and the table's text, `sec:` and the heading's text
/// (keeping Hebrew and Arabic letters). Empty when there is nothing to label.
export function suggestedLabel(state: EditorState): string {
  const found = labelTarget(state);
  if (!found) return "";
  const { node } = found;
  if (typeof node.attrs.label === "string" && node.attrs.label.trim()) return node.attrs.label;
  switch (node.type.name) {
    case "math_display": return "eq:";
    case "figure": return "fig:" + labelSlug(String(node.attrs.name || "").replace(/\.[^./\\]*$/, ""));
    case "table_float": return "tab:" + labelSlug(node.textContent);
    default: return "sec:" + labelSlug(node.textContent, true);
  }
}

/// "Copy a reference": `\ref{label}` of the labelled thing at the caret,
/// or null when it has no label.
export function referenceToCopy(state: EditorState): string | null {
  const found = labelTarget(state);
  const label = typeof found?.node.attrs.label === "string" ? found.node.attrs.label.trim() : "";
  return label ? `\\ref{${label}}` : null;
}

/// A text that is only `\ref{…}` or `\eqref{…}` (white space around it
/// allowed) read as the reference it writes; null for any other text.
export function readReference(text: string): { target: string; kind: Extract<RefKind, "ref" | "eqref"> } | null {
  const m = /^\s*\\(ref|eqref)\{([^{}\\]+)\}\s*$/.exec(text);
  if (!m || !m[2].trim()) return null;
  return { target: m[2].trim(), kind: m[1] as "ref" | "eqref" };
}

/// Moves the caret to the next reference after it, or to the first one
/// when none follows; not applicable in a document without references.
export const goToNextReference: Command = (state, dispatch) => {
  const refs: number[] = [];
  state.doc.descendants((node, pos) => {
    if (node.type.name === "ref") refs.push(pos);
    return true;
  });
  if (refs.length === 0) return false;
  const at = state.selection.to;
  const next = refs.find((pos) => pos >= at && !(state.selection instanceof NodeSelection && pos === state.selection.from)) ?? refs[0];
  if (dispatch) dispatch(state.tr.setSelection(NodeSelection.create(state.doc, next)).scrollIntoView());
  return true;
};

/// Moves the caret into the thing that carries `label` (a heading, float,
/// theorem or formula); not applicable when no node carries it.
export function goToLabel(label: string): Command {
  return (state, dispatch) => {
    const wanted = label.trim();
    let found: Placed | null = null;
    state.doc.descendants((node, pos) => {
      if (found) return false;
      if (wanted && node.attrs.label === wanted && node.type.name !== "ref") found = { node, pos };
      return !found;
    });
    if (!found) return false;
    if (dispatch) {
      const { node, pos } = found as Placed;
      const sel = node.isAtom ? NodeSelection.create(state.doc, pos) : TextSelection.near(state.doc.resolve(pos + 1));
      dispatch(state.tr.setSelection(sel).scrollIntoView());
    }
    return true;
  };
}
