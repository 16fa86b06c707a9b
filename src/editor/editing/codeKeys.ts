/// The editor's keys inside a program listing: Tab moves to the next
/// multiple of four columns (or indents every selected line by four),
/// Shift+Tab takes lines back to the previous multiple of four, Enter keeps
/// the line's leading spaces, and Backspace never joins a listing into the
/// text before it. Pure: no DOM.
import { Selection, TextSelection, type Command, type EditorState } from "prosemirror-state";
import type { ResolvedPos } from "prosemirror-model";
import { schema } from "../document/schema";

/// The columns of a tab stop in a listing.
export const codeTabColumns = 4;

function inCode(state: EditorState): ResolvedPos | null {
  const { $from, $to } = state.selection;
  if ($from.parent.type !== schema.nodes.code_block || !$from.sameParent($to)) return null;
  return $from;
}

// The starts (offsets in the listing's text) of the lines the selection touches.
function lineStarts(text: string, from: number, to: number): number[] {
  const starts: number[] = [];
  let start = text.lastIndexOf("\n", from - 1) + 1;
  for (;;) {
    starts.push(start);
    const next = text.indexOf("\n", start);
    if (next < 0 || next >= to) break;
    start = next + 1;
  }
  return starts;
}

/// Tab in a listing.
export const codeTab: Command = (state, dispatch) => {
  const $from = inCode(state);
  if (!$from) return false;
  const start = $from.start();
  const text = $from.parent.textContent;
  const { from, to, empty } = state.selection;
  const column = from - start - (text.lastIndexOf("\n", from - start - 1) + 1);
  if (!dispatch) return true;
  const tr = state.tr;
  if (empty || !text.slice(from - start, to - start).includes("\n")) {
    tr.insertText(" ".repeat(codeTabColumns - (column % codeTabColumns)), from, to);
  } else {
    for (const line of lineStarts(text, from - start, to - start).reverse()) tr.insertText(" ".repeat(codeTabColumns), start + line);
  }
  dispatch(tr.scrollIntoView());
  return true;
};

/// Shift+Tab in a listing: each touched line loses its leading spaces down
/// to the previous multiple of four.
export const codeUntab: Command = (state, dispatch) => {
  const $from = inCode(state);
  if (!$from) return false;
  const start = $from.start();
  const text = $from.parent.textContent;
  if (!dispatch) return true;
  const tr = state.tr;
  for (const line of lineStarts(text, state.selection.from - start, state.selection.to - start).reverse()) {
    const spaces = /^ */.exec(text.slice(line))![0].length;
    const remove = spaces === 0 ? 0 : spaces % codeTabColumns || codeTabColumns;
    if (remove > 0) tr.delete(start + line, start + line + remove);
  }
  dispatch(tr.scrollIntoView());
  return true;
};

/// Enter in a listing: a new line with the current line's leading spaces.
export const codeNewline: Command = (state, dispatch) => {
  const $from = inCode(state);
  if (!$from) return false;
  const start = $from.start();
  const text = $from.parent.textContent;
  const lineStart = text.lastIndexOf("\n", state.selection.from - start - 1) + 1;
  const lead = /^ */.exec(text.slice(lineStart))![0];
  const kept = lead.slice(0, Math.max(0, Math.min(lead.length, state.selection.from - start - lineStart)));
  if (dispatch) dispatch(state.tr.insertText(`\n${kept}`).scrollIntoView());
  return true;
};

/// Backspace at the start of a listing: a listing with text keeps the key;
/// an empty one outside a program float goes, the caret to the nearest
/// text before it (else after it, else a new paragraph).
export const codeBackspace: Command = (state, dispatch) => {
  const { $from, empty } = state.selection;
  if (!empty || $from.parent.type !== schema.nodes.code_block || $from.parentOffset !== 0) return false;
  if ($from.parent.content.size > 0) return true;
  if ($from.node($from.depth - 1).type === schema.nodes.code_float) return true;
  if (!dispatch) return true;
  const tr = state.tr.delete($from.before(), $from.after());
  if (tr.doc.content.size === 0) {
    tr.insert(0, schema.nodes.paragraph.create());
    tr.setSelection(TextSelection.create(tr.doc, 1));
  } else {
    const at = tr.doc.resolve(Math.min($from.before(), tr.doc.content.size));
    tr.setSelection(Selection.findFrom(at, -1, true) ?? Selection.findFrom(at, 1, true) ?? Selection.atStart(tr.doc));
  }
  dispatch(tr.scrollIntoView());
  return true;
};
