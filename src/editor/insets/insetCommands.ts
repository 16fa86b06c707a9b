/// The commands on insets: folding and unfolding, dissolving one into its
/// content, selecting its content, and opening or closing every note.
import type { Node as PMNode, ResolvedPos } from "prosemirror-model";
import { NodeSelection, Selection, TextSelection, type Command, type EditorState } from "prosemirror-state";
import { schema } from "../document/schema";
import { readSetting } from "../document/settings";

/// The inline insets: notes written in the text.
export const inlineInsets: ReadonlySet<string> = new Set(["footnote", "marginal"]);

/// The depth of the innermost inline inset (footnote or margin note) at `$pos`, or null.
export function inlineInsetDepth($pos: ResolvedPos): number | null {
  for (let d = $pos.depth; d > 0; d--) if (inlineInsets.has($pos.node(d).type.name)) return d;
  return null;
}

const foldable = (node: PMNode) => "open" in node.attrs && node.type !== schema.nodes.bibliography;

/// Flips `open` of the innermost node around the selection that has it;
/// otherwise of the inset just before the caret, or else the node after
/// it. Opening a footnote or margin note puts the caret at its end;
/// folding one that holds the selection puts the caret just after it.
export const toggleInset: Command = (state, dispatch, view) => {
  const { $from } = state.selection;
  const sel = state.selection;
  const atFoot = view ? footnotesAtFoot(view) : false;
  if (sel instanceof NodeSelection && foldable(sel.node)) return flipAt(state, sel.from, dispatch, atFoot);
  for (let d = $from.depth; d > 0; d--) if (foldable($from.node(d))) return flipAt(state, $from.before(d), dispatch, atFoot);
  const before = $from.nodeBefore;
  if (before && foldable(before)) return flipAt(state, $from.pos - before.nodeSize, dispatch, atFoot);
  const after = $from.nodeAfter;
  if (after && foldable(after)) return flipAt(state, $from.pos, dispatch, atFoot);
  return false;
};

/// Whether an editor sets its footnotes at the foot of its pages: the
/// document asks for it (in one column) and the page is drawn so. The page
/// takes the document's setting on its next layout, which may wait for a
/// zoom to end: until then it still reads as the document before.
export function footnotesAtFoot(view: { dom: Element; state: EditorState }): boolean {
  const { attrs } = view.state.doc;
  if (readSetting(attrs, "footnotes") !== "foot" || readSetting(attrs, "columns") !== 1) return false;
  const page = view.dom.closest(".page") ?? view.dom;
  return page.getAttribute("data-footnotes") === "foot" && !page.classList.contains("free-writing");
}

/// Flips `open` of the node at `pos`, placing the caret as folding asks. A
/// footnote whose words stand at the foot of the page (`atFoot`) does not
/// fold: the caret goes to its end, to write it there.
export function flipAt(state: EditorState, pos: number, dispatch?: (tr: import("prosemirror-state").Transaction) => void, atFoot = false): boolean {
  const node = state.doc.nodeAt(pos);
  if (!node || !foldable(node)) return false;
  if (!dispatch) return true;
  if (atFoot && node.type.name === "footnote") {
    dispatch(state.tr.setSelection(TextSelection.create(state.doc, pos + node.nodeSize - 1)).scrollIntoView());
    return true;
  }
  const open = !node.attrs.open;
  const tr = state.tr.setNodeAttribute(pos, "open", open);
  const end = pos + node.nodeSize;
  if (inlineInsets.has(node.type.name)) {
    if (open) tr.setSelection(TextSelection.create(tr.doc, end - 1));
    else if (state.selection.from > pos && state.selection.to < end) {
      const $after = tr.doc.resolve(end);
      tr.setSelection($after.parent.inlineContent ? TextSelection.create(tr.doc, end) : Selection.near(tr.doc.resolve(pos), -1));
    }
  } else if (!open && state.selection.from > pos && state.selection.to < end) {
    tr.setSelection(Selection.near(tr.doc.resolve(end)));
  }
  dispatch(tr.scrollIntoView());
  return true;
}

const dissolvable = new Set(["footnote", "marginal", "note", "ert", "box"]);

/// Replaces the innermost footnote, margin note, note, raw LaTeX or box
/// around the caret (or such a node right after it) by its content.
export const dissolveInset: Command = (state, dispatch) => {
  const { $from } = state.selection;
  let pos: number | null = null;
  for (let d = $from.depth; d > 0 && pos === null; d--) if (dissolvable.has($from.node(d).type.name)) pos = $from.before(d);
  if (pos === null && $from.nodeAfter && dissolvable.has($from.nodeAfter.type.name)) pos = $from.pos;
  if (pos === null) return false;
  const node = state.doc.nodeAt(pos)!;
  const $pos = state.doc.resolve(pos);
  // Raw LaTeX keeps its text, as a paragraph of it.
  const replacement = node.type.spec.code ? (node.content.size > 0 ? schema.nodes.paragraph.create(null, node.content).content : null) : node.content;
  const content = node.type.spec.code && replacement ? schema.nodes.paragraph.create(null, replacement) : null;
  const fits = content
    ? $pos.parent.canReplaceWith($pos.index(), $pos.index() + 1, content.type)
    : replacement === null
      ? true
      : $pos.parent.canReplace($pos.index(), $pos.index() + 1, replacement);
  if (!fits) return false;
  if (dispatch) {
    const tr = content ? state.tr.replaceWith(pos, pos + node.nodeSize, content) : replacement ? state.tr.replaceWith(pos, pos + node.nodeSize, replacement) : state.tr.delete(pos, pos + node.nodeSize);
    dispatch(tr.setSelection(Selection.near(tr.doc.resolve(Math.min(pos + 1, tr.doc.content.size)))).scrollIntoView());
  }
  return true;
};

/// Selects the content of the inline inset holding the caret; does not
/// apply when the content is already selected, so a second press gives the
/// editor's own select-all.
export const selectWholeInset: Command = (state, dispatch) => {
  const { $from, $to } = state.selection;
  const d = inlineInsetDepth($from);
  if (d === null || inlineInsetDepth($to) !== d || $to.before(d) !== $from.before(d)) return false;
  const start = $from.start(d);
  const end = $from.end(d);
  if (state.selection.from === start && state.selection.to === end) return false;
  if (dispatch) dispatch(state.tr.setSelection(TextSelection.create(state.doc, start, end)));
  return true;
};

/// Opens (or closes) every foldable note: footnotes, margin notes and notes.
export const setAllNotesOpen = (open: boolean): Command => (state, dispatch) => {
  const tr = state.tr;
  state.doc.descendants((node, pos) => {
    if ((inlineInsets.has(node.type.name) || node.type === schema.nodes.note) && node.attrs.open !== open) tr.setNodeAttribute(pos, "open", open);
    return true;
  });
  if (!tr.docChanged) return false;
  if (dispatch) dispatch(tr);
  return true;
};
