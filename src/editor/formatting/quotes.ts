/// Quotation marks by the text they go into: the executor's quote-insert
/// and the smart quotes that replace a typed " or ' as it is typed.
import type { Node as PMNode } from "prosemirror-model";
import { InputRule } from "prosemirror-inputrules";
import type { Command, EditorState } from "prosemirror-state";
import { isHebrewLetter, isStrongLetter, letterScript } from "../language/letters";

/// True when a block's first strong letter is Arabic.
export function firstStrongIsArabic(text: string): boolean {
  for (const ch of text) {
    const c = ch.codePointAt(0)!;
    if (isStrongLetter(c)) return letterScript(c) === "ar";
  }
  return false;
}

/// True when a text holds a Hebrew letter.
export function holdsHebrew(text: string): boolean {
  for (const ch of text) if (isHebrewLetter(ch.codePointAt(0)!)) return true;
  return false;
}

/// The character before a place counts as an opening position for a quote:
/// nothing (the line's start), a blank, (, [ or {.
export const isOpeningPosition = (before: string): boolean => before === "" || /^[\s([{]$/u.test(before);

// The character just before a place in its text block ("" at its start;
// U+FFFC for an inline node).
function charBefore(block: PMNode, offset: number): string {
  return offset === 0 ? "" : block.textBetween(Math.max(0, offset - 1), offset, undefined, "\ufffc");
}

/// The quotation mark for a place: in Arabic text a single quote is "'",
/// a double « at an opening position and » elsewhere; in text holding
/// Hebrew letters the straight ' or "; otherwise ‘ “ at an opening position
/// and ’ ” elsewhere.
export function quoteFor(block: PMNode, offset: number, single: boolean): string {
  const text = block.textContent;
  const open = isOpeningPosition(charBefore(block, offset));
  if (firstStrongIsArabic(text)) return single ? "'" : open ? "«" : "»";
  if (holdsHebrew(text)) return single ? "'" : '"';
  return single ? (open ? "‘" : "’") : open ? "“" : "”";
}

/// Inserts the quotation mark for the caret's place (`insertQuote`).
export function insertQuote(single: boolean): Command {
  return (state, dispatch) => {
    const { $from } = state.selection;
    if (!$from.parent.inlineContent) return false;
    if (dispatch) dispatch(state.tr.insertText(quoteFor($from.parent, $from.parentOffset, single)).scrollIntoView());
    return true;
  };
}

/// The mark that replaces a typed quote while typing, or null to keep it:
/// “ ” and ‘ ’ by the place; in a block whose first strong letter is Arabic
/// only the double quote changes, to « or »; in a block holding Hebrew
/// letters nothing changes.
export function smartQuote(state: EditorState, at: number, typed: '"' | "'"): string | null {
  const $at = state.doc.resolve(at);
  const block = $at.parent;
  const text = block.textContent;
  const open = isOpeningPosition(charBefore(block, $at.parentOffset));
  if (firstStrongIsArabic(text)) return typed === '"' ? (open ? "«" : "»") : null;
  if (holdsHebrew(text)) return null;
  if (typed === '"') return open ? "“" : "”";
  return open ? "‘" : "’";
}

const quoteRule = (typed: '"' | "'") =>
  new InputRule(new RegExp(`${typed}$`), (state, _match, start, end) => {
    const mark = smartQuote(state, start, typed);
    return mark === null ? null : state.tr.insertText(mark, start, end);
  });

/// The smart-quote typing rules, double first.
export function smartQuoteRules(): InputRule[] {
  return [quoteRule('"'), quoteRule("'")];
}
