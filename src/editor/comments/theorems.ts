/// The theorem-like paragraph at the cursor: its group, its title, whether it is a proof.
import type { Node as PMNode } from "prosemirror-model";
import type { Command, EditorState } from "prosemirror-state";
import { layoutKind, ownTheoremKinds } from "../document/derived";

/// Where a theorem-like paragraph's group starts, and its layout.
export interface TheoremAt {
  pos: number;
  layout: string;
}

function isTheoremLayout(doc: PMNode, layout: string): boolean {
  return layoutKind(layout, ownTheoremKinds(doc)) !== null;
}

// Whether a top-level paragraph starts a group of its own even after one of its layout.
const opensGroup = (node: PMNode) => node.attrs.opens === true || (typeof node.attrs.label === "string" && node.attrs.label !== "");

/// The theorem-like paragraph at the cursor (a built-in layout or one the
/// document's macros declare with `\newtheorem`): at the top level, the
/// start of its group (consecutive top-level paragraphs of the layout,
/// displayed formulas between them included, a group starting anew at a
/// paragraph that opens one or has a label); inside other blocks the
/// paragraph itself. Null when the cursor's block is no such paragraph.
export function theoremAtCursor(state: EditorState): TheoremAt | null {
  const $from = state.selection.$from;
  const para = $from.parent;
  if (para.type.name !== "paragraph") return null;
  const layout = String(para.attrs.layout);
  if (!isTheoremLayout(state.doc, layout)) return null;
  if ($from.depth !== 1) return { pos: $from.before(), layout };
  const doc = state.doc;
  let start = $from.index(0);
  for (let k = start - 1; k >= 0 && !opensGroup(doc.child(start)); k--) {
    const before = doc.child(k);
    if (before.type.name === "math_display") continue;
    if (before.type.name !== "paragraph" || before.attrs.layout !== layout) break;
    start = k;
  }
  let pos = 0;
  for (let i = 0; i < start; i++) pos += doc.child(i).nodeSize;
  return { pos, layout };
}

/// The title of the theorem at the cursor: its group's first paragraph's
/// `title` when it is a non-blank text, else null; undefined with no theorem.
export function theoremTitle(state: EditorState): string | null | undefined {
  const at = theoremAtCursor(state);
  if (!at) return undefined;
  const title = state.doc.nodeAt(at.pos)?.attrs.title;
  return typeof title === "string" && title.trim() ? title : null;
}

/// Whether the theorem at the cursor is a proof ("Proof" or "Proof*").
export function isProof(state: EditorState): boolean {
  const at = theoremAtCursor(state);
  return at !== null && at.layout.replace(/\*$/, "") === "Proof";
}

/// Sets the theorem's title to the trimmed text, or takes it away when
/// blank; applies without a change when it already has that value.
export function setTheoremTitle(title: string): Command {
  return (state, dispatch) => {
    const at = theoremAtCursor(state);
    if (!at) return false;
    const value = title.trim() || null;
    const current = state.doc.nodeAt(at.pos)!.attrs.title;
    if ((current === "" ? null : current) === value) return true;
    if (dispatch) dispatch(state.tr.setNodeAttribute(at.pos, "title", value));
    return true;
  };
}
