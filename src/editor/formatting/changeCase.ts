/// Changing the case of the selection, or of the run around an empty caret.
import { TextSelection, type Command } from "prosemirror-state";
import type { Mark, Node as PMNode } from "prosemirror-model";
import { isWordChar, wordAt } from "./wordAtCaret";

/// The ways `changeCase` changes letters.
export type CaseChange = "capitalize" | "upper" | "lower" | "invert";

/// Characters of the run an empty caret changes: letters, digits, ' ’ and -.
const runChar = (ch: string) => /^[\p{L}\p{N}\p{M}'’-]$/u.test(ch);

function changed(text: string, how: CaseChange, afterWord: boolean): { text: string; afterWord: boolean } {
  let out = "";
  let prevWord = afterWord;
  for (const ch of text) {
    const word = isWordChar(ch);
    if (how === "upper") out += ch.toUpperCase();
    else if (how === "lower") out += ch.toLowerCase();
    else if (how === "invert") out += ch === ch.toUpperCase() ? ch.toLowerCase() : ch.toUpperCase();
    else out += word && !prevWord ? ch.toUpperCase() : ch;
    prevWord = word;
  }
  return { text: out, afterWord: prevWord };
}

/// Changes the case (`changeCase`) of the selection, or with an empty caret
/// of the run of letters, digits, apostrophes and hyphens around it. Only
/// text pieces change, keeping their marks; capitalize raises a word
/// character that follows a non-word one (the range's first counts as
/// following one). Fails when nothing would change; the range is left
/// selected.
export function changeCase(how: CaseChange): Command {
  return (state, dispatch) => {
    const sel = state.selection;
    let from = sel.from;
    let to = sel.to;
    if (sel.empty) {
      const run = wordAt(sel.$head, runChar);
      if (!run) return false;
      ({ from, to } = run);
    }
    const pieces: { from: number; to: number; text: string; node: PMNode }[] = [];
    state.doc.nodesBetween(from, to, (node, pos) => {
      if (!node.isText) return true;
      const a = Math.max(from, pos);
      const b = Math.min(to, pos + node.nodeSize);
      if (a < b) pieces.push({ from: a, to: b, text: node.text!.slice(a - pos, b - pos), node });
      return false;
    });
    let afterWord = false;
    let lastEnd: number | null = null;
    const tr = state.tr;
    const changes: { from: number; to: number; text: string; marks: readonly Mark[] }[] = [];
    for (const piece of pieces) {
      // Anything between two pieces (an inline node, a block's end) is no word character.
      if (lastEnd !== null && lastEnd !== piece.from) afterWord = false;
      const next = changed(piece.text, how, afterWord);
      afterWord = next.afterWord;
      lastEnd = piece.to;
      if (next.text !== piece.text) changes.push({ from: piece.from, to: piece.to, text: next.text, marks: piece.node.marks });
    }
    if (changes.length === 0) return false;
    if (dispatch) {
      for (const c of [...changes].reverse()) tr.replaceWith(c.from, c.to, state.schema.text(c.text, c.marks));
      const end = tr.mapping.map(to, 1);
      dispatch(tr.setSelection(TextSelection.create(tr.doc, from, end)));
    }
    return true;
  };
}
