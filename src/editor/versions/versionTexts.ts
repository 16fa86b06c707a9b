/// The words the versions' operations, panel and comparison sheet say.
import { t, textKey } from "../language/uiLanguage";
import type { BlockChange } from "./compare";
import { summaryCounts } from "./compare";

export const versionTexts = Object.freeze({
  nameTaken: textKey("There is already a version called “{name}”"),
  nameBinned: textKey("“{name}” is in the bin — that name is taken until you empty it"),
  unchanged: textKey("Nothing has changed since “{name}”"),
  keptSaved: textKey("Kept “{name}” — saved"),
  keptUnsaved: textKey("Kept “{name}” — save the document to keep it"),
  deleted: textKey("Deleted “{name}”"),
  droppedSame: textKey(" · the bin's older “{name}” held the same document and has gone"),
  droppedName: textKey(" · the bin's older “{name}” went with it — one name, one way back"),
  undo: textKey("Undo"),
  goneFromBin: textKey("That version is no longer in the bin"),
  holdsIt: textKey("“{name}” already holds that document"),
  backSaved: textKey("“{name}” is back — it was in the bin, and the document is saved"),
  backUnsaved: textKey("“{name}” is back — it was in the bin; save the document to keep it"),
  back: textKey("“{name}” is back"),
  onScreen: textKey("“{name}” is already what is on screen"),
  restored: textKey("Restored “{name}”"),
  unreadable: textKey("“{name}” cannot be read as a document: {error}"),
  replyName: textKey("{who}’s copy"),
  none: textKey("no changes"),
  oneBlock: textKey("1 block"),
  blocks: textKey("{n} blocks"),
  words: textKey("{counts} words in {blocks}"),
});

/// "no changes"; "+3 −1 words in 2 blocks"; "1 block" when no word is counted.
export function summaryText(changes: readonly BlockChange[]): string {
  if (changes.length === 0) return t(versionTexts.none);
  const { added, removed, blocks } = summaryCounts(changes);
  const blockText = blocks === 1 ? t(versionTexts.oneBlock) : t(versionTexts.blocks, { n: blocks });
  const counts = [added ? `+${added}` : "", removed ? `\u2212${removed}` : ""].filter(Boolean).join(" ");
  return counts ? t(versionTexts.words, { counts, blocks: blockText }) : blockText;
}
