/// Letter classes used to decide the direction and language of text. The
/// classes themselves are the shared ones of `language/letters`; pure
/// functions of strings, no DOM.
import { isArabicLetter, isBasicLatin, isHebrewLetter } from "../language/letters";

export {
  firstStrongDir, hasStrongLetter, isArabicLetter, isBasicLatin, isHebrewLetter, isLtrLetter, isRtlLetter,
  isStrongLetter, letterScript, scriptDir, textDir, textScript, type TextDir, type TextScript,
} from "../language/letters";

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
