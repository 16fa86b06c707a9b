/// What the toolbar shows for the selection: whether a mark is on, and the kind of paragraph.
import type { MarkType } from "prosemirror-model";
import { NodeSelection, type EditorState } from "prosemirror-state";
import { headingLayout } from "../document/schema";

/// Whether `type` is on: a selected node's own marks (or its range's); at a
/// caret the stored marks, else the cursor's; over a range any text or
/// inline node in it, or any block atom in it, carrying the mark.
export function markActive(state: EditorState, type: MarkType): boolean {
  const { selection } = state;
  if (selection instanceof NodeSelection) {
    return type.isInSet(selection.node.marks) !== undefined || state.doc.rangeHasMark(selection.from, selection.to, type);
  }
  if (selection.empty) return type.isInSet(state.storedMarks ?? selection.$from.marks()) !== undefined;
  // `rangeHasMark` looks at every node in the range, block atoms (a
  // displayed formula) as much as text and inline formulas.
  return selection.ranges.some(({ $from, $to }) => state.doc.rangeHasMark($from.pos, $to.pos, type));
}

const containerKinds: Readonly<Record<string, string>> = {
  blockquote: "Quote",
  bullet_list: "Itemize",
  ordered_list: "Enumerate",
  description_list: "Description",
};

/// The paragraph kind at the cursor, walking outwards: the first quotation
/// or list around it names it ("Quote", "Itemize", "Enumerate",
/// "Description"); else the layout of the innermost heading or paragraph;
/// else "Standard".
export function paragraphKind(state: EditorState): string {
  const $from = state.selection.$from;
  let layout: string | null = null;
  for (let d = $from.depth; d > 0; d--) {
    const node = $from.node(d);
    const kind = containerKinds[node.type.name];
    if (kind) return kind;
    if (layout !== null) continue;
    if (node.type.name === "heading") layout = headingLayout(node.attrs);
    else if (node.type.name === "paragraph" && typeof node.attrs.layout === "string") layout = node.attrs.layout;
  }
  return layout ?? "Standard";
}
