/// The figure commands: finding the figure at the selection, writing one of
/// its attributes, and putting in a new figure with a picture.
import type { Node as PMNode } from "prosemirror-model";
import { NodeSelection, TextSelection, type Command, type EditorState } from "prosemirror-state";
import { textKey } from "../language/uiLanguage";
import { insertPictureFigure } from "../insertion/insertCommands";

/// The figure's commands' refusals, as keys of the interface language.
export const figureRefusals = Object.freeze({
  selectPicture: textKey("Select a picture first."),
});

/// The figure at the selection: a selected figure, or the one whose caption
/// holds the caret; with its position.
export function figureAt(state: EditorState): { node: PMNode; pos: number } | null {
  const sel = state.selection;
  if (sel instanceof NodeSelection && sel.node.type.name === "figure") return { node: sel.node, pos: sel.from };
  const $from = sel.$from;
  for (let d = $from.depth; d > 0; d--) {
    const node = $from.node(d);
    if (node.type.name === "figure") return { node, pos: $from.before(d) };
  }
  return null;
}

/// Writes one attribute of the figure at the caret and keeps it selected.
export function setFigureAttr(name: string, value: unknown): Command {
  return (state, dispatch) => {
    const at = figureAt(state);
    if (!at || !(name in at.node.attrs)) return false;
    if (at.node.attrs[name] === value) return true;
    if (dispatch) {
      const attrs: Record<string, unknown> = { ...at.node.attrs, [name]: value };
      // A picture cut or turned keeps its own proportions, not a stretch.
      if (name === "edit") attrs.ratio = null;
      const tr = state.tr.setNodeMarkup(at.pos, undefined, attrs);
      tr.setSelection(NodeSelection.create(tr.doc, at.pos));
      dispatch(tr);
    }
    return true;
  };
}

/// Puts in a figure with the picture `src` (a data URL) named `name` by
/// the block rule, with an empty caption holding the caret.
export function insertFigure(picture: { src: string; name: string }): Command {
  return insertPictureFigure(picture);
}
