/// The palette's scorer: how well a query matches an item's label, names
/// and place, in English, Hebrew and Arabic, with synonyms across the
/// three languages, the Hebrew and Arabic prefixes, typing on the wrong
/// keyboard layout and one typo forgiven.
import { inArabic, inHebrew, t } from "../language/uiLanguage";
import type { PaletteItem } from "./item";
import { shownLabel } from "./registry";
import { paletteStopWords, synonymsOf } from "./synonyms";

export type MatchKind = "exact" | "prefix" | "word" | "initials" | "loose" | "typo";

export interface TextMatch {
  readonly score: number;
  readonly kind: MatchKind;
  /// The text that matched, as written.
  readonly matched: string;
  /// The matched character positions in it.
  readonly spans: readonly number[];
}

export interface PaletteMatch extends TextMatch {
  readonly item: PaletteItem;
}

export const matchScores = Object.freeze({ exact: 1000, prefix: 700, word: 500, initials: 400, loose: 200, typo: 90 });
/// What a match loses by where it was found, and by the item being demoted.
const PENALTY = { label: 0, name: 40, where: 150 } as const;
const DEMOTED = 220;
const EXPANSION = 0.8;

/// The keys of the Latin layout and of the Hebrew layout, position by
/// position; the Hebrew row's last full stop has no partner.
export const layoutSwapPairs = Object.freeze({ latin: "qwertyuiopasdfghjkl;zxcvbnm,.", hebrew: "/'קראטוןםפשדגכעיחלךףזסבהנמצתץ." });

const HEBREW_PREFIXES = "הבלכמוש";
const HEBREW_WORD = /^[\u05D0-\u05EA]+$/;
const ARABIC_WORD = /^[\u0621-\u064A]+$/;
const LETTER_OR_DIGIT = /[\p{L}\p{N}]/u;
const BEFORE_NO_START = /[\p{L}\p{N}\p{M}\u05F3\u05F4]/u;

/// One character as it is compared: lower case, Arabic alif forms as bare
/// alif, alif maqsura as ya, ta marbuta as ha.
function foldChar(ch: string): string {
  const lower = ch.toLowerCase();
  if (lower.length !== 1) return ch;
  switch (lower) {
    case "أ":
    case "إ":
    case "آ":
    case "ٱ":
      return "ا";
    case "ى":
      return "ي";
    case "ة":
      return "ه";
    default:
      return lower;
  }
}

/// A text as it is compared, with the offset of its first character in the
/// text as written (one leading backslash is dropped).
function normalised(text: string): { text: string; offset: number } {
  const offset = text.startsWith("\\") ? 1 : 0;
  let out = "";
  for (const ch of text.slice(offset)) out += foldChar(ch).length === ch.length ? foldChar(ch) : ch;
  return { text: out, offset };
}

const fold = (text: string) => normalised(text).text;

/// The positions where a word begins: letters and digits not preceded by a
/// letter, digit, combining mark, geresh or gershayim.
export function wordStarts(text: string): number[] {
  const starts: number[] = [];
  for (let i = 0; i < text.length; i++) {
    if (LETTER_OR_DIGIT.test(text[i]) && (i === 0 || !BEFORE_NO_START.test(text[i - 1]))) starts.push(i);
  }
  return starts;
}

const range = (from: number, length: number) => Array.from({ length }, (_, i) => from + i);

/// How `query` matches `text`: exact, as its prefix, at a word's start, by
/// the words' initials, or loosely (its characters in order, close
/// together); null when it does not.
export function matchText(query: string, text: string): TextMatch | null {
  const q = fold(query);
  const { text: s, offset } = normalised(text);
  if (q === "") return null;
  const found = (score: number, kind: MatchKind, spans: number[]): TextMatch => ({ score, kind, matched: text, spans: spans.map((p) => p + offset) });
  if (q === s) return found(matchScores.exact, "exact", range(0, s.length));
  if (s.startsWith(q)) return found(matchScores.prefix + Math.round((100 * q.length) / s.length), "prefix", range(0, q.length));
  const starts = wordStarts(s);
  const f = starts.findIndex((p) => s.startsWith(q, p));
  if (f >= 0) {
    return found(matchScores.word + Math.max(0, 60 - 12 * f) + Math.round((60 * q.length) / s.length), "word", range(starts[f], q.length));
  }
  if (q.length >= 2 && q.length <= 5 && q.length <= starts.length && [...q].every((ch, k) => s[starts[k]] === ch)) {
    return found(matchScores.initials + (q.length === starts.length ? 60 : 0), "initials", starts.slice(0, q.length));
  }
  return looseMatch(q, s, starts, found);
}

function looseMatch(q: string, s: string, starts: readonly number[], found: (score: number, kind: MatchKind, spans: number[]) => TextMatch): TextMatch | null {
  const isStart = new Set(starts);
  const first = [0, ...starts].find((p) => s[p] === q[0]);
  if (first === undefined) return null;
  const finds = [first];
  for (let k = 1; k < q.length; k++) {
    const at = s.indexOf(q[k], finds[k - 1] + 1);
    if (at < 0) return null;
    finds.push(at);
  }
  const span = finds[finds.length - 1] - first + 1;
  if (span > 4 * q.length) return null;
  const atStarts = finds.filter((p) => p === 0 || isStart.has(p)).length;
  const score = matchScores.loose + Math.round((80 * q.length) / span) + 12 * atStarts - Math.min(first, 20);
  return found(score, "loose", finds);
}

/// True when `a` and `b` are equal, or of at least 4 characters each and
/// one substitution, one swap of neighbours or one left-out character apart.
export function withinOneTypo(a: string, b: string): boolean {
  if (a === b) return true;
  if (a.length < 4 || b.length < 4 || Math.abs(a.length - b.length) > 1) return false;
  if (a.length === b.length) {
    const diff = range(0, a.length).filter((i) => a[i] !== b[i]);
    if (diff.length === 1) return true;
    return diff.length === 2 && diff[1] === diff[0] + 1 && a[diff[0]] === b[diff[1]] && a[diff[1]] === b[diff[0]];
  }
  const [long, short] = a.length > b.length ? [a, b] : [b, a];
  for (let i = 0; i < long.length; i++) if (long.slice(0, i) + long.slice(i + 1) === short) return true;
  return false;
}

/// A match forgiving one typo: of the whole text, or else of one of its words.
export function matchTypo(query: string, text: string): TextMatch | null {
  const q = query.trim().toLowerCase();
  if (q === "") return null;
  const whole = text.toLowerCase();
  if (withinOneTypo(q, whole)) return { score: 130, kind: "typo", matched: text, spans: range(0, text.length) };
  for (const m of whole.matchAll(/[\p{L}\p{N}+]+/gu)) {
    if (withinOneTypo(q, m[0])) return { score: matchScores.typo, kind: "typo", matched: text, spans: range(m.index, m[0].length) };
  }
  return null;
}

/// The texts an item is found by, each with what a match there loses.
function textsOf(item: PaletteItem): { text: string; penalty: number; label: boolean }[] {
  const label = shownLabel(item);
  const texts: { text: string; penalty: number; label: boolean }[] = [{ text: label, penalty: PENALTY.label, label: true }];
  const names = [...(item.names ?? [])];
  // In Hebrew or Arabic the English label is found too, as a name.
  if (item.label !== label && !item.labelValues) names.push(item.label);
  for (const n of names) texts.push({ text: n, penalty: PENALTY.name, label: false });
  if (item.where) {
    const places = new Set([t(item.where), inHebrew(item.where), inArabic(item.where)].filter((w): w is string => !!w));
    for (const w of places) texts.push({ text: w, penalty: PENALTY.where, label: false });
  }
  return texts;
}

/// Every item that matches `query`, by its best text (the label, a name or
/// its place, less what a match there loses), sorted by score then in
/// registry order. Lenient: a text that does not match may match with one typo.
export function matchAll(query: string, items: readonly PaletteItem[], lenient = false): PaletteMatch[] {
  const q = query.trim();
  const out: { match: PaletteMatch; order: number }[] = [];
  items.forEach((item, order) => {
    let best: { m: TextMatch; score: number } | null = null;
    let labelMatch: TextMatch | null = null;
    for (const { text, penalty, label } of textsOf(item)) {
      const m = matchText(q, text) ?? (lenient ? matchTypo(q, text) : null);
      if (!m) continue;
      if (label) labelMatch = m;
      if (!best || m.score - penalty > best.score) best = { m, score: m.score - penalty };
    }
    if (!best) return;
    const shown = labelMatch ?? best.m;
    const score = best.score - (item.demote ? DEMOTED : 0);
    out.push({ match: { item, score, kind: best.m.kind, matched: shown.matched, spans: shown.spans }, order });
  });
  return sortMatches(out.map((o) => o.match), items);
}

/// Sorted by score, high first, then in the order of `items`.
function sortMatches(matches: PaletteMatch[], items: readonly PaletteItem[]): PaletteMatch[] {
  const order = new Map(items.map((item, i) => [item, i]));
  return matches.sort((a, b) => b.score - a.score || (order.get(a.item) ?? 0) - (order.get(b.item) ?? 0));
}

/// A Hebrew word without its prefix letter, when it has one and at least
/// `rest` Hebrew letters after it.
function withoutHebrewPrefix(word: string, rest: number): string | null {
  return HEBREW_WORD.test(word) && word.length > rest && HEBREW_PREFIXES.includes(word[0]) ? word.slice(1) : null;
}

/// An Arabic word without its article ال, or without one of و ب ل ك ف
/// with or without the article, when at least three letters are left.
function arabicStem(word: string): string | null {
  if (!ARABIC_WORD.test(word)) return null;
  let rest = word;
  if ("وبلكف".includes(rest[0]) && rest.length > 3) rest = rest.slice(1);
  if (rest.startsWith("ال") && rest.length - 2 >= 3) rest = rest.slice(2);
  return rest !== word && rest.length >= 3 ? rest : null;
}

/// The words that mean what `query` means: the synonyms of the whole query,
/// of the query without a Hebrew prefix letter, of each of its words, and
/// of every phrase of the groups that the query contains.
export function expandSynonyms(query: string): string[] {
  const whole = query.trim().toLowerCase();
  const out = new Set<string>();
  const addWord = (word: string) => {
    for (const s of synonymsOf.get(word) ?? []) out.add(s);
    const bare = withoutHebrewPrefix(word, 2);
    if (bare !== null) {
      out.add(bare);
      for (const s of synonymsOf.get(bare) ?? []) out.add(s);
    }
  };
  addWord(whole);
  for (const word of whole.split(/\s+/)) if (word.length >= 2) addWord(word);
  for (const [key, synonyms] of synonymsOf) {
    if (key.includes(" ") && whole.includes(key)) for (const s of synonyms) out.add(s);
  }
  out.delete(whole);
  return [...out];
}

/// `text` as typed on the other layout of `layoutSwapPairs`, or null when
/// none of its characters is on either.
export function swapKeyboardLayout(text: string): string | null {
  const { latin, hebrew } = layoutSwapPairs;
  let changed = false;
  let out = "";
  for (const ch of text.toLowerCase()) {
    const l = latin.indexOf(ch);
    const h = l < 0 ? hebrew.slice(0, latin.length).indexOf(ch) : -1;
    if (l >= 0) out += hebrew[l];
    else if (h >= 0) out += latin[h];
    else {
      out += ch;
      continue;
    }
    changed = true;
  }
  return changed ? out : null;
}

/// The best score per item, merged: `more` raises or adds.
function mergeBest(into: Map<PaletteItem, PaletteMatch>, more: Iterable<PaletteMatch>): void {
  for (const m of more) {
    const had = into.get(m.item);
    if (!had || m.score > had.score) into.set(m.item, m);
  }
}

const scaled = (m: PaletteMatch, factor: number): PaletteMatch => ({ ...m, score: Math.round(m.score * factor) });
const keepNearBest = (matches: PaletteMatch[]) => {
  const best = Math.max(...matches.map((m) => m.score));
  return matches.filter((m) => m.score >= best / 2);
};

/// The items matching `query`, best first, at most `limit` of them.
export function rankMatches(query: string, items: readonly PaletteItem[], limit = 40): PaletteMatch[] {
  const q = query.trim();
  if (q === "") return items.slice(0, limit).map((item) => ({ item, score: 0, kind: "loose", matched: shownLabel(item), spans: [] }));
  let r = matchAll(q, items);
  if (r.length === 0) {
    const bare = withoutHebrewPrefix(q, 3);
    if (bare !== null) r = matchAll(bare, items);
  }
  if (r.length === 0) {
    const stem = arabicStem(q);
    if (stem !== null) r = matchAll(stem, items);
  }
  const hasBlank = /\s/.test(q);
  const notStop = (w: string) => !paletteStopWords.has(w.toLowerCase());
  if (r.length === 0 && hasBlank) {
    const words = q.split(/\s+/).filter((w) => w.length >= 3 && notStop(w));
    const longest = Math.max(0, ...words.map((w) => w.length));
    const best = new Map<PaletteItem, PaletteMatch>();
    for (const w of words) mergeBest(best, matchAll(w, items).map((m) => scaled(m, w.length / longest)));
    if (best.size > 0) r = sortMatches(keepNearBest([...best.values()]), items);
  }
  if (hasBlank) r = wordsTogether(q, r, items, notStop);
  const weak = r.length < 3 || r.every((m) => m.kind === "loose" || m.kind === "initials");
  if (weak) {
    const best = new Map<PaletteItem, PaletteMatch>();
    mergeBest(best, r);
    for (const e of expandSynonyms(q)) mergeBest(best, matchAll(e, items).map((m) => scaled(m, EXPANSION)));
    if (best.size > 0) r = sortMatches(keepNearBest([...best.values()]), items);
  }
  const asked = fold(q);
  r = r.map((m) => (fold(shownLabel(m.item)) === asked ? { ...m, score: m.score + 1000 + DEMOTED } : m));
  r = sortMatches(r, items);
  if (r.length === 0) {
    const swapped = swapKeyboardLayout(q);
    const tries = swapped === null ? [] : [matchAll(swapped, items), matchAll(swapped, items, true)];
    r = tries.find((found) => found.length > 0) ?? matchAll(q, items, true);
  }
  return r.slice(0, limit);
}

/// Several words of a query each matching an item (or a synonym of it)
/// add up: an item that the words together find well enough is raised to,
/// or added with, their sum.
function wordsTogether(q: string, r: PaletteMatch[], items: readonly PaletteItem[], notStop: (w: string) => boolean): PaletteMatch[] {
  const words = q.split(/\s+/).filter((w) => w.length >= 2 && notStop(w));
  if (words.length < 2) return r;
  const longest = Math.max(...words.map((w) => w.length));
  const sums = new Map<PaletteItem, { sum: number; match: PaletteMatch }>();
  for (const w of words) {
    const weight = w.length / longest;
    const perItem = new Map<PaletteItem, PaletteMatch>();
    const tries: [string, number][] = [[w, 1], ...expandSynonyms(w).map((e): [string, number] => [e, EXPANSION])];
    for (const [text, factor] of tries) {
      mergeBest(perItem, matchAll(text, items).filter((m) => m.kind !== "loose").map((m) => scaled(m, factor * weight)));
    }
    for (const [item, m] of perItem) {
      const had = sums.get(item);
      sums.set(item, { sum: (had?.sum ?? 0) + m.score, match: had?.match ?? m });
    }
  }
  const out = new Map(r.map((m) => [m.item, m]));
  for (const [item, { sum, match }] of sums) {
    if (sum < 500) continue;
    const had = out.get(item);
    if (!had) out.set(item, { ...match, score: sum });
    else if (sum > had.score) out.set(item, { ...had, score: sum });
  }
  return sortMatches([...out.values()], items);
}
