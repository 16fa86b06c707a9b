/// The user's own words, which no checker flags: kept in the page's storage
/// and sent with every check.
import { readStored, writeStored } from "./storage";

/// The storage key of the user's words (a JSON array of texts).
export const WORDS_KEY = "tessarel.proofing.words";

let words: string[] = [];

/// The user's words as now known.
export function userWords(): readonly string[] {
  return words;
}

/// Reads the user's words from storage, keeping the texts that are not
/// blank; storage that cannot be read leaves the list as it was.
export function loadUserWords(): void {
  const stored = readStored(WORDS_KEY);
  if (Array.isArray(stored)) words = stored.filter((w): w is string => typeof w === "string" && w.trim() !== "");
}

/// Adds a word (trimmed) and saves the list; an empty word or one already
/// listed (ignoring case) changes nothing. A failure to save is ignored.
export function addWord(word: string): void {
  const w = word.trim();
  if (!w || isUserWord(w)) return;
  words = [...words, w];
  writeStored(WORDS_KEY, words);
}

/// Whether a phrase, trimmed and not empty, is one of the user's words,
/// ignoring case.
export function isUserWord(phrase: string): boolean {
  const p = phrase.trim().toLocaleLowerCase();
  return p !== "" && words.some((w) => w.trim().toLocaleLowerCase() === p);
}
