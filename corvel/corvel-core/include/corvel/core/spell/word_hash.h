#pragma once
// A word's identity: one fixed 64-bit number that is equal for spellings
// differing only in letter case or in a typographic apostrophe, dash or
// double quotation mark. Unlike the engine's hash maps it takes no seed
// from the run: the same text gives the same value in every run and thread.

#include <cstdint>
#include <string_view>

#include "corvel/core/base/chars.h"

namespace corvel {

/// The typographic fold of one char (en/em dash, minus, fullwidth hyphen to
/// "-"; curly single quotes, modifier apostrophe, fullwidth apostrophe to
/// "'"; curly double quotes and fullwidth quotation mark to '"').
/// Inline, with the chars below the first of those passed at once: every
/// token of a check is folded through it, most of them more than once.
inline Char normalize_word_char(Char c) {
  if (c < 0x02BC) return c;
  switch (c) {
    case 0x2013:
    case 0x2014:
    case 0x2212:
    case 0xFF0D:
      return '-';
    case 0x2018:
    case 0x2019:
    case 0x02BC:
    case 0xFF07:
      return '\'';
    case 0x201C:
    case 0x201D:
    case 0xFF02:
      return '"';
    default:
      return c;
  }
}
/// Whether `normalize_word_char` changes `c`.
bool is_normalized_variant(Char c);
/// The typographic fold applied to every char; same length as the input.
CharVec normalize_word_chars(CharSlice chars);
/// Whether every char counts as already lower case: a-z, or above U+00A9
/// with the Unicode Lowercase property.
bool chars_all_lowercase(CharSlice chars);
/// The full Unicode lower-case form; the input's chars when nothing changes.
CharVec chars_to_lowercase(CharSlice chars);
/// The word identity of the chars: fold, lower-case, then a fixed hash of
/// the char count and the chars. Allocates nothing for a word that is
/// already lower case and holds no typographic char.
std::uint64_t word_hash(CharSlice chars);
/// `word_hash` of the chars of a UTF-8 string.
std::uint64_t word_hash_str(std::string_view text);

}  // namespace corvel
