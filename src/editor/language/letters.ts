/// The letter classes behind the direction rule: a text runs the way its
/// first strong letter does. Pure functions of strings (no DOM), kept this
/// low so the formula editor, the document view, the export and proofing all
/// decide direction and script by the same ranges.

/// A text direction as drawn.
export type TextDir = "ltr" | "rtl";

/// A script of the three the editor tells apart.
export type TextScript = "en" | "he" | "ar";

/// True for a letter that makes text run right to left.
export function isRtlLetter(code: number): boolean {
  return (code >= 0x0590 && code <= 0x08ff) || (code >= 0xfb1d && code <= 0xfdff) || (code >= 0xfe70 && code <= 0xfefc);
}

/// True for a letter that makes text run left to right (Latin, Greek,
/// Cyrillic, Armenian).
export function isLtrLetter(code: number): boolean {
  return (code >= 0x41 && code <= 0x5a) || (code >= 0x61 && code <= 0x7a) ||
    (code >= 0xc0 && code <= 0x24f) || (code >= 0x370 && code <= 0x58f);
}

/// True for a strong letter of either direction.
export function isStrongLetter(code: number): boolean {
  return isRtlLetter(code) || isLtrLetter(code);
}

/// The script of one letter for direction and language purposes: Hebrew,
/// Arabic, or English (Latin, Greek and Cyrillic); null for anything else,
/// Armenian included.
export function letterScript(c: number): TextScript | null {
  if ((c >= 0x0590 && c <= 0x05ff) || (c >= 0xfb1d && c <= 0xfb4f)) return "he";
  if ((c >= 0x0600 && c <= 0x08ff) || (c >= 0xfb50 && c <= 0xfdff) || (c >= 0xfe70 && c <= 0xfefc)) return "ar";
  if ((c >= 0x41 && c <= 0x5a) || (c >= 0x61 && c <= 0x7a) || (c >= 0xc0 && c <= 0x24f) || (c >= 0x370 && c <= 0x4ff)) return "en";
  return null;
}

/// Direction of the first strong letter of `text`, or null when it has none.
export function firstStrongDir(text: string): TextDir | null {
  for (const ch of text) {
    const c = ch.codePointAt(0)!;
    if (isRtlLetter(c)) return "rtl";
    if (isLtrLetter(c)) return "ltr";
  }
  return null;
}

/// Direction of a text: that of its first strong letter; left to right
/// when it has none.
export function textDir(text: string): TextDir {
  return firstStrongDir(text) ?? "ltr";
}

/// The script of the first letter of `text` that belongs to one of the three
/// scripts, or null.
export function textScript(text: string): TextScript | null {
  for (const ch of text) {
    const s = letterScript(ch.codePointAt(0)!);
    if (s) return s;
  }
  return null;
}

/// The direction a script is written in.
export function scriptDir(script: TextScript): TextDir {
  return script === "en" ? "ltr" : "rtl";
}

/// True when `text` has a strong letter of any direction.
export function hasStrongLetter(text: string): boolean {
  return firstStrongDir(text) !== null;
}

/// True for a Hebrew letter or point (U+0590–U+05FF, U+FB1D–U+FB4F).
export function isHebrewLetter(c: number): boolean {
  return (c >= 0x0590 && c <= 0x05ff) || (c >= 0xfb1d && c <= 0xfb4f);
}

/// True for a letter of the Arabic blocks, as proofing counts them (the
/// Arabic digits and signs are not letters here).
export function isArabicLetter(c: number): boolean {
  return (c >= 0x0620 && c <= 0x064a) || (c >= 0x066e && c <= 0x06d3) || c === 0x06d5 ||
    c === 0x06e5 || c === 0x06e6 || c === 0x06ee || c === 0x06ef || (c >= 0x06fa && c <= 0x06ff) ||
    (c >= 0x0750 && c <= 0x077f) || (c >= 0x08a0 && c <= 0x08ff) || (c >= 0xfb50 && c <= 0xfdff) ||
    (c >= 0xfe70 && c <= 0xfefc);
}

/// True for A–Z and a–z.
export function isBasicLatin(c: number): boolean {
  return (c >= 0x41 && c <= 0x5a) || (c >= 0x61 && c <= 0x7a);
}
