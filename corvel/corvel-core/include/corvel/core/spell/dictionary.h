#pragma once
// The one lookup interface through which the engine asks about words.
// Words are filed by `WordId` (`word_hash`), so letter case and the
// typographic variants of dashes, apostrophes and double quotes do not
// matter to finding a word, except to the exact operations. Each stored
// spelling is an entry of its own with its own metadata (Numbers the book
// and numbers the plural); a look-up takes the entry of its exact spelling,
// else the identity's spelling without capitals, else its first one. All operations only read; a
// shared dictionary may be used from any number of threads at once.

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "corvel/core/base/chars.h"
#include "corvel/core/spell/word_metadata.h"

namespace corvel {

/// One result of `similar_words`; it borrows from the dictionary and stays
/// valid while the dictionary lives unchanged.
struct SimilarWord {
  const DictWordMetadata* metadata = nullptr;
  CharSlice word;
  std::uint8_t distance = 0;
};

/// An iterator over stored spellings that knows its remaining length.
class WordIterator {
public:
  virtual ~WordIterator() = default;
  /// The next stored spelling, or none at the end.
  virtual std::optional<CharSlice> next() = 0;
  /// The exact number of spellings left.
  virtual std::size_t remaining() const = 0;
  /// Skips n spellings; returns how many could not be skipped.
  virtual std::size_t advance_by(std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
      if (!next()) return n - i;
    }
    return 0;
  }
};

class Dictionary {
public:
  virtual ~Dictionary() = default;

  /// An entry with the word's `WordId` exists (case and variants ignored).
  virtual bool has_word(CharSlice word) const = 0;
  bool has_word_str(std::string_view word) const { return has_word(chars_from_str(word)); }

  /// The word, folded by `normalize_word_chars` but not lower-cased, is
  /// stored with exactly these chars.
  virtual bool has_exact_word(CharSlice word) const = 0;
  bool has_exact_word_str(std::string_view word) const { return has_exact_word(chars_from_str(word)); }

  /// Stored words within `max_distance` edits of the query, closest first
  /// (a stable order among equals), at most `max_count` of them.
  virtual std::vector<SimilarWord> similar_words(CharSlice word, std::uint8_t max_distance,
                                                 std::size_t max_count) const = 0;
  std::vector<SimilarWord> similar_words_str(std::string_view word, std::uint8_t max_distance,
                                             std::size_t max_count) const {
    return similar_words(chars_from_str(word), max_distance, max_count);
  }

  /// The dictionary's spelling of the word (found regardless of case): the
  /// word's own spelling when it is stored, else the identity's spelling
  /// without capitals, else its first stored spelling.
  virtual std::optional<CharSlice> stored_spelling(CharSlice word) const = 0;

  /// The metadata of the entry `stored_spelling` names, or none when no
  /// spelling of the word is stored.
  virtual const DictWordMetadata* word_metadata(CharSlice word) const = 0;
  const DictWordMetadata* word_metadata_from_str(std::string_view word) const {
    return word_metadata(chars_from_str(word));
  }

  /// Every stored spelling once, in the dictionary's own order.
  virtual std::unique_ptr<WordIterator> words_iter() const = 0;
  /// The number of entries (stored spellings).
  virtual std::size_t word_count() const = 0;
  /// The preferred stored spelling of this identity (without capitals when
  /// there is one).
  virtual std::optional<CharSlice> word_by_id(WordId id) const = 0;
  /// Stored spellings that begin with the prefix, char for char (case
  /// matters); an empty prefix gives every word.
  virtual std::vector<CharSlice> words_starting_with(CharSlice prefix) const = 0;
  /// Stored spellings that the word begins with, the word itself included.
  virtual std::vector<CharSlice> prefixes_of(CharSlice word) const = 0;
};

}  // namespace corvel
