/// The interface texts of the printed lists, in one place. Placeholders in braces.
import { t, textKey } from "../language/uiLanguage";

const keys = {
  /// A contents list with nothing to list.
  nothingListed: textKey("Nothing to list yet."),
  /// An index with no terms.
  nothingIndexed: textKey("Nothing is indexed yet. Mark a word with Index entry first."),
  /// A list of symbols with none.
  noSymbols: textKey("No symbols recorded yet."),
  /// The hover text of a symbol with no description.
  symbolUnsaid: textKey("A symbol with nothing said about it yet"),
  /// The hover text of an index entry without a sub-entry.
  indexedUnder: textKey("Indexed under {term}"),
} as const;

/// The text `name` in the interface language, its placeholders filled.
export function listText(name: keyof typeof keys, values?: Record<string, string | number>): string {
  return t(keys[name], values);
}
