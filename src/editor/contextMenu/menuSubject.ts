/// What a context menu in the editor is about: the element under the
/// pointer or at the caret, among the kinds that have menus of their own.
import type { Node as PMNode } from "prosemirror-model";
import type { EditorState } from "prosemirror-state";

/// The element kinds with menus of their own; anything else is prose.
export const menuSubjects: ReadonlySet<string> = new Set([
  "math_inline", "math_display", "ref", "table_cell", "table_header", "figure", "footnote", "note", "ert", "code_block",
  "heading", "cite", "contentsentry", "bibliography", "box", "marginal", "pagebreak",
]);

/// The delete item of each kind that can be deleted from its menu.
export const deleteLabels: Readonly<Record<string, string>> = Object.freeze({
  math_inline: "Delete this formula",
  math_display: "Delete this equation",
  figure: "Delete this figure",
  footnote: "Delete this footnote",
  marginal: "Delete this margin note",
  note: "Delete this note",
  ert: "Delete this raw LaTeX",
  code_block: "Delete this program",
  ref: "Delete this cross-reference",
  cite: "Delete this citation",
  bibliography: "Delete the reference list",
  box: "Delete this box",
  contentsentry: "Delete this contents entry",
});

/// The subject of a menu: its kind ("prose" for anything else), its node
/// and where the node stands (−1 for prose).
export interface MenuSubject {
  readonly about: string;
  readonly node: PMNode | null;
  readonly from: number;
  readonly to: number;
}

const prose: MenuSubject = Object.freeze({ about: "prose", node: null, from: -1, to: -1 });

/// The node at `nodePos` when it is one of the kinds; else the node just
/// after `pos`, then the one just before; else the nearest enclosing one.
export function menuSubjectAt(state: EditorState, pos: number, nodePos = -1): MenuSubject {
  const doc = state.doc;
  if (nodePos >= 0 && nodePos < doc.content.size) {
    const node = doc.nodeAt(nodePos);
    if (node && menuSubjects.has(node.type.name)) return { about: node.type.name, node, from: nodePos, to: nodePos + node.nodeSize };
  }
  const $pos = doc.resolve(Math.max(0, Math.min(pos, doc.content.size)));
  const after = $pos.nodeAfter;
  if (after && menuSubjects.has(after.type.name)) return { about: after.type.name, node: after, from: $pos.pos, to: $pos.pos + after.nodeSize };
  const before = $pos.nodeBefore;
  if (before && menuSubjects.has(before.type.name)) return { about: before.type.name, node: before, from: $pos.pos - before.nodeSize, to: $pos.pos };
  for (let d = $pos.depth; d > 0; d--) {
    const node = $pos.node(d);
    if (menuSubjects.has(node.type.name)) return { about: node.type.name, node, from: $pos.before(d), to: $pos.after(d) };
  }
  return prose;
}
