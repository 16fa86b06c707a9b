#pragma once
// Unicode character properties, all answered by ICU.

#include "corvel/core/base/chars.h"

namespace corvel::unicode {

/// The Unicode Alphabetic property.
bool is_alphabetic(Char c);
/// General categories Nd, Nl and No.
bool is_numeric(Char c);
/// The Unicode White_Space property, plus the ASCII controls tab, line
/// feed, vertical tab, form feed and carriage return.
bool is_whitespace(Char c);
/// The Unicode Lowercase property.
bool is_lowercase(Char c);
/// The Unicode Uppercase property.
bool is_uppercase(Char c);
/// Whether the char's script is Latin.
bool is_latin_script(Char c);
/// Whether the char is drawn with no width: combining and enclosing marks,
/// format chars (the soft hyphen excepted) and the medial Hangul jamo.
bool has_zero_width(Char c);
/// Whether the char lies in one of the Unicode blocks of CJK scripts
/// (Hangul jamo and syllables, CJK radicals, symbols, kana, ideographs and
/// their compatibility forms).
bool in_cjk_block(Char c);
/// Whether the char lies in Miscellaneous Symbols, Variation Selectors,
/// Specials, Emoticons or Supplemental Symbols and Pictographs.
bool in_symbol_block(Char c);

/// Appends the full lower-case mapping of `c` (one to three chars).
void append_lowercase(CharVec& out, Char c);
/// Appends the full upper-case mapping of `c` ("ß" gives "SS").
void append_uppercase(CharVec& out, Char c);

/// Calls `fn(Char)` for each char of the full lower-case mapping of `c`.
template <typename Fn>
void for_each_lowercase(Char c, Fn&& fn);

/// @internal Writes the mapping into `buf` (room for 4), returns the count.
int lowercase_into(Char c, Char* buf);
/// @internal As `lowercase_into`, upper case.
int uppercase_into(Char c, Char* buf);

template <typename Fn>
void for_each_lowercase(Char c, Fn&& fn) {
  Char buf[4];
  int n = lowercase_into(c, buf);
  for (int i = 0; i < n; ++i) fn(buf[i]);
}

}  // namespace corvel::unicode
