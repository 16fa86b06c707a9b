/*
 * Keeps a list of words and matches a token against them with folding on both sides. Each word
 * that enters the list goes through note_word, which maintains two summaries: whether all words
 * are already folded, and a bitmap of their shapes. A path that stored a word without it would
 * leave both out of date.
 */
#include "corvel/core/expr/word_set.h"

#include <algorithm>

#include "corvel/core/base/char_compare.h"

namespace corvel {

WordSet::WordSet(std::initializer_list<std::string_view> words) {
  for (auto w : words) add(w);
}

WordSet::WordSet(const std::vector<std::string_view>& words) {
  for (auto w : words) add(w);
}

WordSet WordSet::be_forms() { return WordSet{"be", "am", "is", "are", "was", "were", "been", "being"}; }

void WordSet::note_word(const InlineChars& word) {
  for (Char c : word.content()) {
    if (word_match_fold(c) != c) folded_ = false;
  }
  // Shapes are packed 64 to an element: shape 70 sets bit 6 of shapes_[1].
  const std::size_t shape = shape_of(word.content());
  shapes_[shape / 64] |= std::uint64_t{1} << (shape % 64);
}

void WordSet::add(std::string_view word) {
  InlineChars chars = InlineChars::from_str(word);
  // Only identical spellings count as duplicates; words that differ in case are both kept.
  for (const auto& w : words_) {
    if (w == chars) return;
  }
  note_word(chars);
  words_.push_back(std::move(chars));
}

// Appends without looking for duplicates. A repeated word lengthens the scan but does not change
// what matches.
void WordSet::extend_from_words(std::span<const InlineChars> words) {
  for (const auto& w : words) {
    note_word(w);
    words_.push_back(w);
  }
}

bool WordSet::contains_listed(CharSlice chars) const {
  for (const auto& w : words_) {
    const CharSlice word = w.content();
    if (word.size() != chars.size()) continue;
    bool equal = true;
    // When every listed word equals its own fold, only the incoming chars need folding. One
    // unfolded word switches the whole set to the slower comparison below.
    if (folded_) {
      for (std::size_t i = 0; i < word.size() && equal; ++i) equal = word[i] == word_match_fold(chars[i]);
    } else {
      for (std::size_t i = 0; i < word.size() && equal; ++i) {
        equal = word_match_fold(word[i]) == word_match_fold(chars[i]);
      }
    }
    if (equal) return true;
  }
  return false;
}

StartSet WordSet::start_set() const {
  std::vector<std::u32string> keys;
  std::u32string key;
  for (const InlineChars& w : words_) {
    start_key_of(w.content(), key);
    if (std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(key);
  }
  return StartSet::of_words(std::move(keys));
}

std::optional<std::ptrdiff_t> WordSet::step(TokenSlice from, CharSlice source) const {
  if (from.empty() || !from[0].kind.is_word()) return std::nullopt;
  if (contains_chars(span_content(from[0].span, source))) return 1;
  return std::nullopt;
}

}  // namespace corvel
