/// Matching one text against a query: the pattern built from a query in
/// pattern mode, the runs a query finds in a text, whole-word tests and the
/// replacement text of a match. Offsets and lengths count UTF-16 units, as
/// document positions do.

/// The options of a search.
export interface SearchOptions {
  readonly caseSensitive: boolean;
  readonly wholeWord: boolean;
  readonly regex: boolean;
  /// Only matches inside this range of the document are listed.
  readonly within?: { readonly from: number; readonly to: number };
}

/// No option set, no scope.
export const noOptions: SearchOptions = Object.freeze({ caseSensitive: false, wholeWord: false, regex: false });

/// One find in a text: where it starts, its length, the pattern's groups
/// (missing ones undefined) and the text found.
export interface TextRun {
  readonly at: number;
  readonly length: number;
  readonly groups: readonly (string | undefined)[];
  readonly text: string;
}

/// A query made ready for matching: a pattern, a plain text, nothing to
/// find (an empty query), or a pattern that does not compile with its error.
export type Matcher =
  | { readonly kind: "pattern"; readonly source: string; readonly flags: string }
  | { readonly kind: "plain"; readonly query: string; readonly caseSensitive: boolean; readonly wholeWord: boolean }
  | { readonly kind: "none" }
  | { readonly kind: "invalid"; readonly error: string };

const LEADING_ERROR = /^Invalid regular expression\s*:\s*/;

/// The pattern of a query, compiled with the flags global, multi-line and
/// Unicode (and case-insensitive unless asked otherwise); when that fails,
/// without the Unicode flag; when that fails too, the error without its
/// leading "Invalid regular expression:".
export function buildPattern(query: string, caseSensitive: boolean): { pattern: RegExp } | { error: string } {
  const base = caseSensitive ? "gm" : "gim";
  try {
    return { pattern: new RegExp(query, base + "u") };
  } catch {
    try {
      return { pattern: new RegExp(query, base) };
    } catch (e) {
      const message = e instanceof Error ? e.message : String(e);
      return { error: message.replace(LEADING_ERROR, "") };
    }
  }
}

/// The matcher of a query under its options: an empty query finds nothing.
export function matcherOf(query: string, options: SearchOptions): Matcher {
  if (query === "") return { kind: "none" };
  if (!options.regex) return { kind: "plain", query, caseSensitive: options.caseSensitive, wholeWord: options.wholeWord };
  const built = buildPattern(query, options.caseSensitive);
  if ("error" in built) return { kind: "invalid", error: built.error };
  return { kind: "pattern", source: built.pattern.source, flags: built.pattern.flags };
}

const WORD = /[\p{L}\p{N}_]/u;

/// Whether a character (a code point's text) counts as part of a word:
/// Unicode letters, numbers and "_".
export function isWordChar(ch: string): boolean {
  return ch !== "" && WORD.test(ch);
}

// The code point's text that ends just before `at`, and the one at `end`.
function charBefore(text: string, at: number): string {
  if (at <= 0) return "";
  const low = text.charCodeAt(at - 1);
  if (at >= 2 && low >= 0xdc00 && low <= 0xdfff) {
    const high = text.charCodeAt(at - 2);
    if (high >= 0xd800 && high <= 0xdbff) return text.slice(at - 2, at);
  }
  return text[at - 1];
}
function charAt(text: string, at: number): string {
  if (at >= text.length) return "";
  const cp = text.codePointAt(at)!;
  return String.fromCodePoint(cp);
}

/// Whether the stretch at–at+length of a text stands as a whole word: the
/// characters just before and after it (or the text's edge) are not word characters.
export function isWholeWord(text: string, at: number, length: number): boolean {
  return !isWordChar(charBefore(text, at)) && !isWordChar(charAt(text, at + length));
}

/// Lower-cases a text unit by unit, keeping a unit whose lower case would
/// change the text's length, so offsets in the folded text are offsets in
/// the text.
export function foldCase(text: string): string {
  const lower = text.toLowerCase();
  if (lower.length === text.length) return lower;
  let out = "";
  for (const unit of text.split("")) {
    const l = unit.toLowerCase();
    out += l.length === 1 ? l : unit;
  }
  return out;
}

/// Every find of a compiled pattern in a text, from the start; a find of
/// length zero is skipped by moving one character on.
export function patternRuns(text: string, source: string, flags: string): TextRun[] {
  const pattern = new RegExp(source, flags.includes("g") ? flags : flags + "g");
  const unicode = pattern.flags.includes("u");
  const out: TextRun[] = [];
  pattern.lastIndex = 0;
  for (;;) {
    const m = pattern.exec(text);
    if (!m) break;
    if (m[0].length === 0) {
      const cp = text.codePointAt(m.index);
      pattern.lastIndex = m.index + (unicode && cp !== undefined && cp > 0xffff ? 2 : 1);
      if (pattern.lastIndex > text.length) break;
      continue;
    }
    out.push({ at: m.index, length: m[0].length, groups: m.slice(1), text: m[0] });
  }
  return out;
}

/// Every find of a plain query in a text: case-folded unless asked
/// otherwise, each next search starting max(1, the query's length) after
/// the last find (finds do not overlap), kept only as whole words when asked.
export function plainRuns(text: string, query: string, caseSensitive: boolean, wholeWord: boolean): TextRun[] {
  if (query === "") return [];
  const hay = caseSensitive ? text : foldCase(text);
  const needle = caseSensitive ? query : foldCase(query);
  const step = Math.max(1, needle.length);
  const out: TextRun[] = [];
  for (let from = 0; from <= hay.length - needle.length; ) {
    const at = hay.indexOf(needle, from);
    if (at < 0) break;
    from = at + step;
    if (wholeWord && !isWholeWord(text, at, needle.length)) continue;
    out.push({ at, length: needle.length, groups: [], text: text.slice(at, at + needle.length) });
  }
  return out;
}

/// The runs a matcher finds in a text (`matchTextRuns`); none for an empty
/// or invalid query.
export function matchTextRuns(text: string, matcher: Matcher): TextRun[] {
  switch (matcher.kind) {
    case "pattern":
      return patternRuns(text, matcher.source, matcher.flags);
    case "plain":
      return plainRuns(text, matcher.query, matcher.caseSensitive, matcher.wholeWord);
    default:
      return [];
  }
}

/// The text a match is replaced with: in pattern mode "$$" becomes "$",
/// "$&" the whole match and "$1" to "$9" the group (a missing group gives
/// nothing); otherwise the text as typed.
export function replacementText(text: string, found: { text: string; groups: readonly (string | undefined)[] }, pattern: boolean): string {
  if (!pattern) return text;
  return text.replace(/\$([$&1-9])/g, (_all, what: string) => {
    if (what === "$") return "$";
    if (what === "&") return found.text;
    return found.groups[Number(what) - 1] ?? "";
  });
}
