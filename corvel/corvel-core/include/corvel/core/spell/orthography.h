#pragma once
// The shape of a written word: its letter-case pattern, spaces, hyphens,
// apostrophes, and whether it is a Roman numeral.

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "corvel/core/base/chars.h"
#include "corvel/core/spell/word_metadata.h"

namespace corvel {

/// The orthography flags of a word; the empty word has none.
OrthographyFlags orthography_flags(CharSlice word);

/// The names of the orthography flags, the name at index i naming bit i.
inline constexpr std::array<std::string_view, 9> orthography_flag_names = {
    "LOWERCASE", "TITLECASE", "ALLCAPS", "LOWER_CAMEL", "UPPER_CAMEL", "MULTIWORD", "HYPHENATED", "APOSTROPHE",
    "ROMAN_NUMERALS"};

/// The flag of exactly this name (case-sensitive: "ROMAN_NUMERALS" is 256,
/// "roman_numerals" none), or none for any other text.
std::optional<OrthographyFlags> orthography_flag_from_name(std::string_view name);

/// A reader over chars that holds at most one peeked char.
class PeekableChars {
public:
  explicit PeekableChars(CharSlice chars) : chars_(chars) {}
  /// The next char without consuming it; none at the end.
  std::optional<Char> peek() const {
    return at_ < chars_.size() ? std::optional<Char>(chars_[at_]) : std::nullopt;
  }
  /// Consumes the next char (the peeked one, if any).
  void consume() {
    if (at_ < chars_.size()) ++at_;
  }
  bool at_end() const { return at_ == chars_.size(); }

private:
  CharSlice chars_;
  std::size_t at_ = 0;
};

/// Consumes one decimal place of a Roman numeral written with the letters
/// `one`, `five` and `ten` (i v x, x l c or c d m): one of empty, one-ten,
/// one-five, one to three ones, or five followed by up to three ones.
/// Whatever does not belong to the group stays unread: of "iiii" the fourth
/// "i" is left, of "vx" the "x".
void roman_numeral_group(PeekableChars& reader, Char one, Char five, Char ten);

}  // namespace corvel
