#pragma once
// A one-token step matching one word of a short list. Matching folds the
// typographic dashes, apostrophes and double quotes and ASCII A-Z on both
// sides; nothing else is folded.

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "corvel/core/base/char_compare.h"
#include "corvel/core/base/inline_chars.h"
#include "corvel/core/expr/expr.h"

namespace corvel {

class WordSet : public ExprStep {
public:
  WordSet() = default;
  WordSet(std::initializer_list<std::string_view> words);
  explicit WordSet(const std::vector<std::string_view>& words);

  /// The forms of "be": be, am, is, are, was, were, been, being, in that
  /// order.
  static WordSet be_forms();

  /// Adds a word unless one with exactly the same chars is held.
  void add(std::string_view word);
  /// Appends an independent copy of each word, in order.
  void extend_from_words(std::span<const InlineChars> words);
  std::span<const InlineChars> words() const { return words_; }

  /// Whether a word token's chars equal one of the words. The shape test
  /// is inline: most tokens a whole-text rule asks about have a shape none
  /// of the words has, and are turned away without a call.
  bool contains_chars(CharSlice chars) const {
    // Two chars that matching takes as one fold alike, so a word equal to
    // the token has the token's shape.
    const std::size_t shape = shape_of(chars);
    if (((shapes_[shape / 64] >> (shape % 64)) & 1u) == 0) return false;
    return contains_listed(chars);
  }
  std::optional<std::ptrdiff_t> step(TokenSlice from_cursor, CharSlice source) const override;
  StartSet start_set() const override;

private:
  /// Notes a word added: whether it is as matching folds it, and its shape.
  void note_word(const InlineChars& word);
  /// The bit of `shapes_` for a word of these chars: its length (up to 15)
  /// and its first char as matching folds it (its low five bits).
  static std::size_t shape_of(CharSlice chars) {
    const std::size_t first = chars.empty() ? 0 : word_match_fold(chars.front()) & 31;
    return (std::min<std::size_t>(chars.size(), 15) << 5) | first;
  }
  /// `contains_chars` past the shape test: the words compared one by one.
  bool contains_listed(CharSlice chars) const;
  std::vector<InlineChars> words_;
  // One bit for each shape of the words: a token of a shape none of them
  // has (most tokens a rule's step is tried at) is turned away before any
  // word is read.
  std::array<std::uint64_t, 8> shapes_{};
  // Whether every word is as matching folds it, as nearly every rule's
  // words are: then a token's chars are folded on their side only.
  bool folded_ = true;
};

}  // namespace corvel
