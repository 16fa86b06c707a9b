#pragma once
// The read-only sorted form of the curated dictionary: its words in char
// order with a map from each word's UTF-8 bytes to its position, and a
// dictionary of its own with the same words that answers every lookup.
// The map is the sorted word list itself searched by bisection: nothing
// asks it more than "where is this word", which that answers exactly. The
// sorted list refers to the dictionary's own spellings and records; the
// curated instance answers through the shared curated dictionary itself.

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "corvel/core/spell/mutable_dictionary.h"

namespace corvel {

class FstDictionary final : public Dictionary {
public:
  using Element = std::pair<InlineChars, DictWordMetadata>;
  /// One word of the sorted list: a stored spelling and its record, both
  /// held by `word_map`.
  struct Word {
    CharSlice spelling;
    const DictWordMetadata* metadata;
  };

  /// Sorts the words by spelling, keeps the first of equal spellings, and
  /// builds the position map and the word table.
  explicit FstDictionary(std::vector<Element> words);

  /// The process-wide instance built from the curated dictionary.
  static std::shared_ptr<const FstDictionary> shared_curated();

  /// The sorted form of a dictionary's words, answering through that
  /// dictionary.
  explicit FstDictionary(std::shared_ptr<const MutableDictionary> words);

  /// The position of a word (its UTF-8 bytes, exactly) in char order.
  std::optional<std::uint64_t> position_of(std::string_view word) const;
  const std::vector<Word>& words() const { return words_; }
  const std::shared_ptr<const MutableDictionary>& word_map() const { return word_map_; }

  bool has_word(CharSlice word) const override { return word_map_->has_word(word); }
  bool has_exact_word(CharSlice word) const override { return word_map_->has_exact_word(word); }
  std::vector<SimilarWord> similar_words(CharSlice word, std::uint8_t max_distance,
                                         std::size_t max_count) const override {
    return word_map_->similar_words(word, max_distance, max_count);
  }
  std::optional<CharSlice> stored_spelling(CharSlice word) const override { return word_map_->stored_spelling(word); }
  const DictWordMetadata* word_metadata(CharSlice word) const override { return word_map_->word_metadata(word); }
  std::unique_ptr<WordIterator> words_iter() const override { return word_map_->words_iter(); }
  std::size_t word_count() const override { return word_map_->word_count(); }
  std::optional<CharSlice> word_by_id(WordId id) const override { return word_map_->word_by_id(id); }
  std::vector<CharSlice> words_starting_with(CharSlice prefix) const override {
    return word_map_->words_starting_with(prefix);
  }
  std::vector<CharSlice> prefixes_of(CharSlice word) const override { return word_map_->prefixes_of(word); }

private:
  /// Sorts `words_` by spelling and stops the process if two are equal.
  void sort_words();

  /// In char order, which is the byte order of the spellings' UTF-8.
  std::vector<Word> words_;
  std::shared_ptr<const MutableDictionary> word_map_;
};

}  // namespace corvel
