#pragma once
// The dictionary that holds the words: one table of stored spellings, each
// with its own metadata, filed under the word's folded identity (a
// `WordStore`: copies share its spellings and records). The curated instance is built once
// per process from the compiled-in word list and annotation text; callers
// that need more words copy it and add to the copy.

#include <memory>
#include <string_view>

#include "corvel/core/spell/dictionary.h"
#include "corvel/core/spell/rune/attribute_list.h"
#include "corvel/core/spell/word_store.h"

namespace corvel {

class MutableDictionary final : public Dictionary {
public:
  MutableDictionary() = default;

  /// Builds a dictionary from a word-list text and an annotation text;
  /// fails with the first error of either reader.
  static Result<MutableDictionary> from_word_list(std::string_view word_list, std::string_view annotations);

  /// The process-wide curated dictionary, built by the first caller. A
  /// damaged compiled-in text stops the process with "Failed to load
  /// curated dictionary: " and the error.
  static std::shared_ptr<const MutableDictionary> shared_curated();

  /// Adds a word with its metadata. When exactly this spelling is already
  /// stored, the new metadata is merged with the stored record (the new one
  /// wins conflicts, the old one fills what the new one leaves unset), so
  /// adding a user's word never loses what the dictionary knew of it. A
  /// spelling that differs only in letter case or typographic variants
  /// (paris beside Paris) becomes an entry of its own: both stay known and
  /// `word_count` counts both.
  void add_word(std::string_view word, const DictWordMetadata& metadata);
  /// Inserts an entry as given, replacing an entry of the same exact
  /// spelling.
  void insert(CharSlice word, const DictWordMetadata& metadata);

  bool has_word(CharSlice word) const override;
  bool has_exact_word(CharSlice word) const override;
  std::vector<SimilarWord> similar_words(CharSlice word, std::uint8_t max_distance,
                                         std::size_t max_count) const override;
  std::optional<CharSlice> stored_spelling(CharSlice word) const override;
  const DictWordMetadata* word_metadata(CharSlice word) const override;
  std::unique_ptr<WordIterator> words_iter() const override;
  std::size_t word_count() const override { return words_.size(); }
  std::optional<CharSlice> word_by_id(WordId id) const override;
  std::vector<CharSlice> words_starting_with(CharSlice prefix) const override;
  std::vector<CharSlice> prefixes_of(CharSlice word) const override;

  const WordStore& table() const { return words_; }

private:
  /// The entry a looked-up word stands for: its exact (folded) spelling,
  /// else the preferred spelling of its identity (`WordTable::preferred`).
  const WordStore::Entry* find(CharSlice word) const;
  template <typename Use>
  auto with_folded(CharSlice word, Use&& use) const;
  WordStore words_;
};

}  // namespace corvel
