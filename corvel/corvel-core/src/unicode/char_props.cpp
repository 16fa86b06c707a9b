/*
 * Answers questions about single characters from ICU's Unicode data and maps them between cases.
 * The predicates stand alone. Case mapping handles ASCII directly and sends the rest through
 * map_case, which converts to UTF-16 for ICU and back; the append functions build on that to
 * extend a string.
 */
#include "corvel/core/unicode/char_props.h"

#include <unicode/uchar.h>
#include <unicode/uscript.h>
#include <unicode/ustring.h>
#include <unicode/uversion.h>

namespace corvel::unicode {

bool is_alphabetic(Char c) { return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_ALPHABETIC); }

// Counts letter-like and other numbers as well as decimal digits, so U+2167 (Roman numeral eight)
// and U+00BD (one half) both pass.
bool is_numeric(Char c) {
  int8_t type = u_charType(static_cast<UChar32>(c));
  return type == U_DECIMAL_DIGIT_NUMBER || type == U_LETTER_NUMBER || type == U_OTHER_NUMBER;
}

bool is_whitespace(Char c) {
  if (c == '\t' || c == '\n' || c == 0x0B || c == 0x0C || c == '\r' || c == ' ') return true;
  return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_WHITE_SPACE);
}

bool is_lowercase(Char c) { return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_LOWERCASE); }
bool is_uppercase(Char c) { return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_UPPERCASE); }

bool is_latin_script(Char c) {
  UErrorCode status = U_ZERO_ERROR;
  UScriptCode script = uscript_getScript(static_cast<UChar32>(c), &status);
  return U_SUCCESS(status) && script == USCRIPT_LATIN;
}

bool has_zero_width(Char c) {
  // The soft hyphen has the format category, so it must be ruled out before the category test
  // below.
  if (c == 0x00AD) return false;
  // These conjoining Hangul vowels and final consonants are letters by category, so the test below
  // would miss them.
  if (c >= 0x1160 && c <= 0x11FF) return true;
  if (c == 0x200B) return true;
  int8_t type = u_charType(static_cast<UChar32>(c));
  return type == U_NON_SPACING_MARK || type == U_ENCLOSING_MARK || type == U_FORMAT_CHAR;
}

bool in_cjk_block(Char c) {
  switch (ublock_getCode(static_cast<UChar32>(c))) {
    case UBLOCK_HANGUL_JAMO:
    case UBLOCK_CJK_RADICALS_SUPPLEMENT:
    case UBLOCK_CJK_SYMBOLS_AND_PUNCTUATION:
    case UBLOCK_HIRAGANA:
    case UBLOCK_HANGUL_COMPATIBILITY_JAMO:
    case UBLOCK_CJK_STROKES:
    case UBLOCK_ENCLOSED_CJK_LETTERS_AND_MONTHS:
    case UBLOCK_CJK_COMPATIBILITY:
    case UBLOCK_CJK_UNIFIED_IDEOGRAPHS_EXTENSION_A:
    case UBLOCK_CJK_UNIFIED_IDEOGRAPHS:
    case UBLOCK_HANGUL_JAMO_EXTENDED_A:
    case UBLOCK_HANGUL_SYLLABLES:
    case UBLOCK_HANGUL_JAMO_EXTENDED_B:
    case UBLOCK_CJK_COMPATIBILITY_IDEOGRAPHS:
    case UBLOCK_CJK_COMPATIBILITY_FORMS:
    case UBLOCK_CJK_UNIFIED_IDEOGRAPHS_EXTENSION_B:
    case UBLOCK_CJK_UNIFIED_IDEOGRAPHS_EXTENSION_C:
    case UBLOCK_CJK_UNIFIED_IDEOGRAPHS_EXTENSION_D:
    case UBLOCK_CJK_UNIFIED_IDEOGRAPHS_EXTENSION_E:
    case UBLOCK_CJK_UNIFIED_IDEOGRAPHS_EXTENSION_F:
    case UBLOCK_CJK_COMPATIBILITY_IDEOGRAPHS_SUPPLEMENT:
    case UBLOCK_CJK_UNIFIED_IDEOGRAPHS_EXTENSION_G:
    case UBLOCK_CJK_UNIFIED_IDEOGRAPHS_EXTENSION_H:
#if U_ICU_VERSION_MAJOR_NUM >= 74
    case UBLOCK_CJK_UNIFIED_IDEOGRAPHS_EXTENSION_I:
#endif
      return true;
    default:
#if U_ICU_VERSION_MAJOR_NUM < 74
      // This ICU predates the block of extension I; it is unassigned there.
      return c >= 0x2EBF0 && c <= 0x2EE5F;
#else
      return false;
#endif
  }
}

bool in_symbol_block(Char c) {
  switch (ublock_getCode(static_cast<UChar32>(c))) {
    case UBLOCK_MISCELLANEOUS_SYMBOLS:
    case UBLOCK_VARIATION_SELECTORS:
    case UBLOCK_SPECIALS:
    case UBLOCK_EMOTICONS:
    case UBLOCK_SUPPLEMENTAL_SYMBOLS_AND_PICTOGRAPHS:
      return true;
    default:
      return false;
  }
}

namespace {

using CaseFn = int32_t (*)(UChar*, int32_t, const UChar*, int32_t, const char*, UErrorCode*);

// Writes one to four characters to `buf`, which needs room for four, and returns how many. One
// character may become several: uppercasing U+00DF gives "SS".
int map_case(Char c, Char* buf, CaseFn fn) {
  // Surrogates and values past the Unicode range are not characters ICU can map, so they come back
  // unchanged.
  if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
    buf[0] = c;
    return 1;
  }
  UChar src[2];
  int32_t src_len = 0;
  UBool error = false;
  // Characters above U+FFFF take two UTF-16 units, for example U+10400 as D801 DC00, hence the
  // array of two.
  U16_APPEND(src, src_len, 2, static_cast<UChar32>(c), error);
  (void)error;
  UChar dest[8];
  UErrorCode status = U_ZERO_ERROR;
  int32_t len = fn(dest, 8, src, src_len, "", &status);
  // If the mapping fails or does not fit, the character is kept as it was, so callers still get
  // output.
  if (U_FAILURE(status) || len > 8) {
    buf[0] = c;
    return 1;
  }
  int n = 0;
  // U16_NEXT advances `i` by one or two units, so the loop header has no increment. The limit of
  // four protects the caller's buffer.
  for (int32_t i = 0; i < len && n < 4;) {
    UChar32 out;
    U16_NEXT(dest, i, len, out);
    buf[n++] = static_cast<Char>(out);
  }
  return n;
}

}  // namespace

int lowercase_into(Char c, Char* buf) {
  if (c < 0x80) {
    // ASCII cases lie 32 apart: 'A' is 65 and 'a' is 97.
    buf[0] = (c >= 'A' && c <= 'Z') ? c + 32 : c;
    return 1;
  }
  return map_case(c, buf, u_strToLower);
}

int uppercase_into(Char c, Char* buf) {
  if (c < 0x80) {
    buf[0] = (c >= 'a' && c <= 'z') ? c - 32 : c;
    return 1;
  }
  return map_case(c, buf, u_strToUpper);
}

void append_lowercase(CharVec& out, Char c) {
  Char buf[4];
  int n = lowercase_into(c, buf);
  out.insert(out.end(), buf, buf + n);
}

// The string can grow by more than one character per call, so input and output positions need not
// line up.
void append_uppercase(CharVec& out, Char c) {
  Char buf[4];
  int n = uppercase_into(c, buf);
  out.insert(out.end(), buf, buf + n);
}

}  // namespace corvel::unicode
