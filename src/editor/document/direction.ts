/// Letter classes used to decide the direction and language of text. Pure
/// functions of strings; no DOM.

/// True for a letter that makes text run right to left.
export function isRtlLetter(code: number): boolean {
  return (code >= 0x0590 && code <= 0x08ff) || (code >= 0xfb1d && code <= 0xfdff) || (code >= 0xfe70 && code <= 0xfefc);
}

/// True for a letter that makes text run left to right (Latin, Greek, Cyrillic, Armenian).
export function isLtrLetter(code: number): boolean {
  return (code >= 0x41 && code <= 0x5a) || (code >= 0x61 && code <= 0x7a) ||
    (code >= 0xc0 && code <= 0x24f) || (code >= 0x370 && code <= 0x58f);
}

/// Direction of the first strong letter of `text`, or null when it has none.
export function firstStrongDir(text: string): "ltr" | "rtl" | null {
  for (const ch of text) {
    const c = ch.codePointAt(0)!;
    if (isRtlLetter(c)) return "rtl";
    if (isLtrLetter(c)) return "ltr";
  }
  return null;
}

export function isHebrewLetter(c: number): boolean {
  return (c >= 0x0590 && c <= 0x05ff) || (c >= 0xfb1d && c <= 0xfb4f);
}

export function isArabicLetter(c: number): boolean {
  return (c >= 0x0620 && c <= 0x064a) || (c >= 0x066e && c <= 0x06d3) || c === 0x06d5 ||
    c === 0x06e5 || c === 0x06e6 || c === 0x06ee || c === 0x06ef || (c >= 0x06fa && c <= 0x06ff) ||
    (c >= 0x0750 && c <= 0x077f) || (c >= 0x08a0 && c <= 0x08ff) || (c >= 0xfb50 && c <= 0xfdff) ||
    (c >= 0xfe70 && c <= 0xfefc);
}

export function isBasicLatin(c: number): boolean {
  return (c >= 0x41 && c <= 0x5a) || (c >= 0x61 && c <= 0x7a);
}

/// Language of a piece of text by its first Hebrew, Arabic or Latin letter
/// (Latin here includes U+00C0–U+024F); null when it has none of them.
export function textLanguage(text: string): "he" | "ar" | "en" | null {
  for (const ch of text) {
    const c = ch.codePointAt(0)!;
    if (isHebrewLetter(c)) return "he";
    if (isArabicLetter(c)) return "ar";
    if (isBasicLatin(c) || (c >= 0xc0 && c <= 0x24f)) return "en";
  }
  return null;
}
