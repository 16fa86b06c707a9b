/// What the status bar says, worked out from the editor's state and the
/// snapshot it already holds: the script and direction at the caret, the
/// count texts, and the page box's reading of what was typed.
import type { EditorState } from "prosemirror-state";
import type { Stats } from "../editing/stats";
import { t, textKey } from "../language/uiLanguage";

export const statusTexts = Object.freeze({
  unsaved: textKey("Unsaved changes"),
  saved: textKey("Saved"),
  word: textKey("{n} word"),
  words: textKey("{n} words"),
  character: textKey("{n} character"),
  characters: textKey("{n} characters"),
  withSpaces: textKey("{n} with spaces"),
  inSelection: textKey("In the selection"),
  inDocument: textKey("In the document"),
  page: textKey("Page {page} of {pages}"),
  goToPage: textKey("Go to page"),
  go: textKey("Go"),
  arabic: textKey("Arabic · RTL"),
  hebrew: textKey("Hebrew · RTL"),
  english: textKey("English · LTR"),
  encoding: "UTF-8",
  bar: textKey("The status bar"),
});

const arabic = /[\u0600-\u06ff\u0750-\u077f\u08a0-\u08ff\ufb50-\ufdff\ufe70-\ufeff]/;
const hebrew = /[\u0590-\u05ff\ufb1d-\ufb4f]/;
const latin = /[A-Za-z\u00c0-\u024f]/;

/// The script of the text at the caret: the nearest letter of a script
/// before it, else after it, in its text block; a right-to-left block
/// without letters counts as Hebrew.
export function scriptAt(state: EditorState): "arabic" | "hebrew" | "english" {
  const $head = state.selection.$head;
  const block = $head.parent;
  const text = block.textBetween(0, block.content.size, "\n", " ");
  const at = Math.min(text.length, Math.max(0, $head.parentOffset));
  const kind = (ch: string) => (arabic.test(ch) ? "arabic" : hebrew.test(ch) ? "hebrew" : latin.test(ch) ? "english" : null);
  for (let i = at - 1; i >= 0; i--) {
    const k = kind(text[i]);
    if (k) return k;
  }
  for (let i = at; i < text.length; i++) {
    const k = kind(text[i]);
    if (k) return k;
  }
  return block.attrs.dir === "rtl" ? "hebrew" : "english";
}

/// The script's text in the bar.
export function scriptText(script: ReturnType<typeof scriptAt>): string {
  return t(statusTexts[script]);
}

/// "{n} word" / "{n} words" and the like.
export function countText(n: number, one: string, many: string): string {
  return t(n === 1 ? one : many, { n: n.toLocaleString() });
}

/// The word count menu's lines for the snapshot's counts.
export function countLines(stats: Stats): { title: string; lines: string[] } {
  return {
    title: t(stats.ofSelection ? statusTexts.inSelection : statusTexts.inDocument),
    lines: [
      countText(stats.words, statusTexts.word, statusTexts.words),
      countText(stats.characters, statusTexts.character, statusTexts.characters),
      t(statusTexts.withSpaces, { n: stats.charactersWithSpaces.toLocaleString() }),
    ],
  };
}

/// The digits a page box keeps of what was typed.
export function pageDigits(typed: string): string {
  return typed.replace(/[^0-9]/g, "").slice(0, 6);
}

/// The page a page box asks for, or null when it asks for none (empty, 0).
export function askedPage(typed: string): number | null {
  const n = Number.parseInt(pageDigits(typed), 10);
  return Number.isFinite(n) && n >= 1 ? n : null;
}
