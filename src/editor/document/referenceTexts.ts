/// Every interface text of citations, references and counters, in one
/// place for the interface's catalogues. Placeholders in braces.
export const referenceTexts = {
  /// What a reference shows when it has nothing to show.
  missing: "??",
  /// Hover texts of a reference.
  goTo: "Reference to {label} — {held}-click to go there",
  noNumber: "“{label}” is on a caption without a number: number it to show one here.",
  noLabel: "No label “{label}” in this document",
  /// The notice when references lose their number.
  lostOne: "A cross-reference no longer has a number to show.",
  lostMany: "{n} cross-references no longer have a number to show.",
  /// The notice when the reference list is removed.
  removedOne: "Removed the reference list and its one entry.",
  removedMany: "Removed the reference list and its entries: {n}.",
  undo: "Undo",
  /// The reference list with nothing cited.
  nothingCited: "Nothing is cited yet, so nothing is listed.",
  /// Switching a citation's kind away from any citation.
  noCitation: "Put the cursor on a citation first — this changes one already written.",
  /// Contents entries: where one cannot go, what a paste left out, the hover texts.
  entryNotHere: "A contents entry goes in a paragraph of the text, not in a heading, a caption, a note or a list's term.",
  entryPutCaret: "Put the caret where the row should be, in a paragraph of the text.",
  entryLeftOut: "A contents entry was left out: it goes in the text itself, not in a heading, a caption or a note.",
  entryHover: "{words} — in the contents as a {level}, and not printed here",
  entryHoverEmpty: "In the contents as a {level}, and not printed here",
} as const;

/// A text with its placeholders filled.
export function fillText(text: string, values: Record<string, string | number>): string {
  return text.replace(/\{(\w+)\}/g, (m, k: string) => (k in values ? String(values[k]) : m));
}

/// The hover text of a contents entry with that text and level.
export function contentsEntryHover(text: string, layout: string): string {
  const level = layout.toLowerCase();
  return text ? fillText(referenceTexts.entryHover, { words: text, level }) : fillText(referenceTexts.entryHoverEmpty, { level });
}
