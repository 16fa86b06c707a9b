/// Typing brackets and quotation marks: a quotation mark or an opening
/// bracket typed over a selection wraps it, an opening bracket at a caret
/// brings its closing partner, a closing bracket steps over the same one
/// just after the caret, and Backspace between an empty pair deletes both.
import type { Command, EditorState, Transaction } from "prosemirror-state";
import { TextSelection } from "prosemirror-state";
import { schema } from "../document/schema";

/// Bracket pairs (`bracketPairs`), opening to closing.
export const bracketPairs: ReadonlyMap<string, string> = new Map([
  ["(", ")"], ["[", "]"], ["{", "}"], ["“", "”"], ["‹", "›"], ["«", "»"],
]);

/// Quotation pairs for wrapping (`quotePairs`), by the typed character.
export const quotePairs: ReadonlyMap<string, readonly [string, string]> = new Map([
  ['"', ["“", "”"]], ["'", ["‘", "’"]], ["“", ["“", "”"]], ["‘", ["‘", "’"]],
]);

const straight: Readonly<Record<string, string>> = { '"': '"', "“": '"', "'": "'", "‘": "'" };

const closers = new Set(bracketPairs.values());

const rtlScript = /[\u0590-\u08FF]/u;
const hebrew = /[\u0590-\u05FF]/u;
const arabic = /[\u0600-\u06FF]/u;

/// The pair a quotation character wraps a selection in, by the blocks the
/// selection's ends are in: straight quotes in code or in Hebrew or Arabic
/// script, except « » for a double quote in Arabic letters without Hebrew;
/// otherwise the curly pair.
export function wrappingQuotes(typed: string, blocks: readonly { text: string; code: boolean }[]): readonly [string, string] {
  const curly = quotePairs.get(typed)!;
  const code = blocks.some((b) => b.code);
  const text = blocks.map((b) => b.text).join("\n");
  if (!code && !rtlScript.test(text)) return curly;
  const double = straight[typed] === '"';
  if (!code && double && arabic.test(text) && !hebrew.test(text)) return ["«", "»"];
  return [straight[typed], straight[typed]];
}

// The selection with the blanks at either end left out.
function trimmedRange(state: EditorState, from: number, to: number): { from: number; to: number } {
  const blank = (pos: number) => /^\s$/u.test(state.doc.textBetween(pos, pos + 1, "\n", "\ufffc"));
  while (from < to && blank(from)) from++;
  while (to > from && blank(to - 1)) to--;
  return { from, to };
}

function wrap(state: EditorState, from: number, to: number, open: string, close: string): Transaction {
  const tr = state.tr.insertText(close, to).insertText(open, from);
  return tr.setSelection(TextSelection.create(tr.doc, from + open.length, to + open.length));
}

/// What typing `text` over the selection does here, as a transaction; null
/// when the text is typed as usual.
export function typedPair(state: EditorState, text: string): Transaction | null {
  const sel = state.selection;
  if (!(sel instanceof TextSelection)) return null;
  const { $from, $to } = sel;
  if (!sel.empty && quotePairs.has(text)) {
    if (!$from.parent.inlineContent || !$to.parent.inlineContent) return null;
    const range = trimmedRange(state, sel.from, sel.to);
    if (range.from === range.to) return null;
    const blocks = [$from.parent, $to.parent].map((b) => ({ text: b.textContent, code: b.type === schema.nodes.code_block }));
    const [open, close] = wrappingQuotes(text, blocks);
    return wrap(state, range.from, range.to, open, close);
  }
  const closing = bracketPairs.get(text);
  if (closing !== undefined) {
    if (!$from.parent.inlineContent) return null;
    if (sel.empty) {
      const tr = state.tr.insertText(text + closing, sel.from);
      return tr.setSelection(TextSelection.create(tr.doc, sel.from + text.length));
    }
    // Any selection within one text block, whatever marks its pieces carry.
    if (!$from.sameParent($to)) return null;
    return wrap(state, sel.from, sel.to, text, closing);
  }
  if (sel.empty && closers.has(text) && state.doc.textBetween(sel.from, Math.min(sel.from + 1, $from.end()), "", "\ufffc") === text) {
    return state.tr.setSelection(TextSelection.create(state.doc, sel.from + 1));
  }
  return null;
}

/// Backspace between an opening bracket and its own closing partner
/// deletes both.
export const deleteEmptyPair: Command = (state, dispatch) => {
  const sel = state.selection;
  if (!(sel instanceof TextSelection) || !sel.empty || !sel.$from.parent.inlineContent) return false;
  const at = sel.from;
  const { $from } = sel;
  if (at - 1 < $from.start() || at + 1 > $from.end()) return false;
  const before = state.doc.textBetween(at - 1, at, "", "\ufffc");
  const after = state.doc.textBetween(at, at + 1, "", "\ufffc");
  if (bracketPairs.get(before) !== after) return false;
  if (dispatch) dispatch(state.tr.delete(at - 1, at + 1).scrollIntoView());
  return true;
};
