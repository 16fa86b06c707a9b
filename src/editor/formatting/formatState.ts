/// The formatting at the selection as the toolbar shows it.
import type { EditorState } from "prosemirror-state";
import { schema } from "../document/schema";
import { currentSize } from "./sizes";

/// The current size, family, colour and alignment at the selection.
export interface FormatState {
  /// A size name or points ("13.5pt"); a listing's own in a program listing.
  readonly fontSize: string;
  readonly fontFamily: "roman" | "sans" | "typewriter";
  /// The colour name or "#rrggbb", or null for none.
  readonly textColor: string | null;
  /// The innermost text block's `align`, else "default".
  readonly alignment: string;
}

function markAttr(state: EditorState, name: "family" | "textcolor", attr: string): string | null {
  const type = schema.marks[name];
  const sel = state.selection;
  const marks = sel.empty ? state.storedMarks ?? sel.$from.marks() : sel.$from.marksAcross(sel.$to) ?? sel.$from.marks();
  const mark = type.isInSet(marks);
  return mark ? String(mark.attrs[attr]) : null;
}

/// Works out the format state (`formatState`) of an editor state.
export function formatState(state: EditorState): FormatState {
  const family = markAttr(state, "family", "family");
  const { $from } = state.selection;
  let alignment = "default";
  for (let d = $from.depth; d > 0; d--) {
    const node = $from.node(d);
    if (node.isTextblock && typeof node.attrs.align === "string") {
      alignment = node.attrs.align;
      break;
    }
  }
  return {
    fontSize: currentSize(state),
    fontFamily: family === "sans" || family === "typewriter" ? family : "roman",
    textColor: markAttr(state, "textcolor", "color"),
    alignment,
  };
}
