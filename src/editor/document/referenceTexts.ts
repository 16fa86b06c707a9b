/// Every interface text of citations, references and counters, in one
/// place. Placeholders in braces.
import { t, textKey } from "../language/uiLanguage";

const keys = {
  /// What a reference shows when it has nothing to show.
  missing: textKey("??"),
  /// Hover texts of a reference.
  goTo: textKey("Reference to {label} — {held}-click to go there"),
  noNumber: textKey("“{label}” is on a caption without a number: number it to show one here."),
  noLabel: textKey("No label “{label}” in this document"),
  /// Where a target lies from the reference's page.
  thisPage: textKey("on this page"),
  nextPage: textKey("on the next page"),
  previousPage: textKey("on the previous page"),
  onPage: textKey("on page {page}"),
  /// The notice when references lose their number.
  lostOne: textKey("A cross-reference no longer has a number to show."),
  lostMany: textKey("{n} cross-references no longer have a number to show."),
  /// The notice when the reference list is removed.
  removedOne: textKey("Removed the reference list and its one entry."),
  removedMany: textKey("Removed the reference list and its entries: {n}."),
  undo: textKey("Undo"),
  /// The reference list with nothing cited.
  nothingCited: textKey("Nothing is cited yet, so nothing is listed."),
  /// Switching a citation's kind away from any citation.
  noCitation: textKey("Put the cursor on a citation first — this changes one already written."),
  /// Contents entries: where one cannot go, what a paste left out, the hover texts.
  entryNotHere: textKey("A contents entry goes in a paragraph of the text, not in a heading, a caption, a note or a list's term."),
  entryPutCaret: textKey("Put the caret where the row should be, in a paragraph of the text."),
  entryLeftOut: textKey("A contents entry was left out: it goes in the text itself, not in a heading, a caption or a note."),
  entryHover: textKey("{words} — in the contents as a {level}, and not printed here"),
  entryHoverEmpty: textKey("In the contents as a {level}, and not printed here"),
} as const;

/// The text `name` in the interface language, its placeholders filled.
export function referenceText(name: keyof typeof keys, values?: Record<string, string | number>): string {
  return t(keys[name], values);
}

/// The hover text of a contents entry with that text and level.
export function contentsEntryHover(text: string, layout: string): string {
  const level = layout.toLowerCase();
  return text ? referenceText("entryHover", { words: text, level }) : referenceText("entryHoverEmpty", { level });
}
