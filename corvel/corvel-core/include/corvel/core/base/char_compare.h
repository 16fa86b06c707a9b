#pragma once
// Comparisons of a token's chars with fixed words. Only the token's side
// is folded, and only ASCII A-Z; the pattern is compared exactly, so
// patterns are written in lower case. Nothing here allocates.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "corvel/core/base/chars.h"
#include "corvel/core/spell/word_hash.h"

namespace corvel {

/// ASCII-only lower-casing of one char.
constexpr Char ascii_fold(Char c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; }
/// The fold a rule's word comparison applies to a token's char: the
/// typographic forms to their ASCII marks, then A-Z made small. The start
/// index keys and hashes words through it too, so that a word it files a
/// rule under is one the rule's own comparison would take.
inline Char word_match_fold(Char c) { return ascii_fold(normalize_word_char(c)); }

/// A 64-bit digest (FNV-1a) of a word's chars folded as above, by which the
/// start index and a choice's alternative filter find a word; a word already
/// folded digests as it stands.
inline std::uint64_t word_match_digest(CharSlice word) {
  std::uint64_t h = 0xcbf29ce484222325ull;
  for (Char c : word) {
    h ^= word_match_fold(c);
    h *= 0x100000001b3ull;
  }
  return h;
}

/// Same char count and each folded char equals the pattern's char.
bool chars_eq_str(CharSlice chars, std::string_view pattern);
bool chars_eq(CharSlice chars, CharSlice pattern);
/// `chars_eq_str` against any entry; false for an empty list.
bool chars_eq_any_str(CharSlice chars, std::span<const std::string_view> patterns);
/// Whether the UTF-8 word equals one of the strings, with A-Z folded on
/// both sides (so listed words may be written in any case); false for an
/// empty list.
bool chars_equal_ignore_case(std::string_view word, std::span<const std::string_view> strings);
/// `chars_eq` against any entry; false for an empty list.
bool chars_in_list(CharSlice chars, std::span<const CharSlice> patterns);
/// The pattern equals the first folded chars; an empty pattern is true.
bool chars_starts_with_str(CharSlice chars, std::string_view pattern);
/// The pattern equals the last folded chars; an empty pattern is true.
bool chars_ends_with_str(CharSlice chars, std::string_view pattern);
bool chars_ends_with(CharSlice chars, CharSlice pattern);
/// Any entry ends the chars; an empty entry always matches, a longer one
/// is skipped; false for an empty list.
bool chars_ends_with_any(CharSlice chars, std::span<const CharSlice> patterns);

/// UTF-8 of the chars with A-Z made small, every other char unchanged.
std::string chars_to_ascii_lowercase_string(CharSlice chars);

/// The present parts joined in order into one string.
std::string collect_words(std::optional<CharSlice> first, std::optional<Char> middle,
                          std::optional<CharSlice> second);
/// Appends the present parts, in order, to `out`.
void join_chars_into(std::optional<CharSlice> first, std::optional<Char> middle,
                     std::optional<CharSlice> second, CharVec& out);
/// Appends every present piece of the three lists, then the optional one.
void push_text_pieces(std::span<const std::string_view> a, std::span<const std::string_view> b,
                      std::span<const std::string_view> c, std::optional<std::string_view> last,
                      std::vector<std::string>& out);

}  // namespace corvel
