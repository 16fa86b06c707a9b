/// Pinning a block's direction: `setBlockDir` sets the `dir` of the
/// innermost text block at the caret. Pure: no DOM.
import type { Command, EditorState } from "prosemirror-state";

/// The values a text block's `dir` takes; "auto" lets its letters decide.
export type BlockDir = "auto" | "ltr" | "rtl";

// The innermost text block around the caret that has a `dir`, with its position.
function dirBlock(state: EditorState): { pos: number; dir: BlockDir } | null {
  const $head = state.selection.$head;
  for (let d = $head.depth; d > 0; d--) {
    const n = $head.node(d);
    if (n.isTextblock && "dir" in n.attrs) return { pos: $head.before(d), dir: n.attrs.dir === "ltr" || n.attrs.dir === "rtl" ? n.attrs.dir : "auto" };
  }
  return null;
}

/// The current `dir` of the text block at the caret ("auto" when there is none).
export function blockDirAtCaret(state: EditorState): BlockDir {
  return dirBlock(state)?.dir ?? "auto";
}

/// Sets the `dir` of the innermost text block at the caret; does not apply
/// when there is no such block or it already has that value.
export function setBlockDir(dir: BlockDir): Command {
  return (state, dispatch) => {
    const block = dirBlock(state);
    if (!block || block.dir === dir) return false;
    if (dispatch) dispatch(state.tr.setNodeAttribute(block.pos, "dir", dir));
    return true;
  };
}
