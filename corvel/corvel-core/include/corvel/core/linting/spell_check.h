#pragma once
// The spelling rule: words the dictionary does not hold as written (or in
// lower case), words of another dialect, and proper nouns written in lower
// case, each with up to three suggested spellings.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "corvel/core/base/lru_map.h"
#include "corvel/core/linting/linter.h"
#include "corvel/core/spell/dictionary.h"
#include "corvel/core/spell/similar_word_search.h"

namespace corvel {

class SpellCheck final : public Linter {
public:
  /// Entries of the suggestion cache.
  static constexpr std::size_t kCacheCapacity = 10000;
  /// New words searched for suggestions in one `lint` call. A paste of
  /// thousands of unknown tokens would otherwise cost thousands of
  /// searches at once; the words past this many are still flagged, without
  /// suggestions, and are searched on a later call.
  static constexpr std::size_t kMaxSearchesPerCheck = 100;

  /// A rule over the shared dictionary for one dialect. On its first search
  /// it takes the dictionary's one similar-words index, which every rule
  /// over the same dictionary shares (`shared_similar_word_index`).
  SpellCheck(std::shared_ptr<const Dictionary> dictionary, Dialect dialect);
  /// The same with a given search in place of the index (tests count its
  /// searches with it).
  SpellCheck(std::shared_ptr<const Dictionary> dictionary, Dialect dialect,
             std::shared_ptr<const SimilarWordSearch> search);
  ~SpellCheck() override;

  /// One lint per unacceptable word token, in document order. Updates the
  /// suggestion cache, so one caller at a time.
  std::vector<Lint> lint(const Document& document) override;
  std::string description() const override;

private:
  /// The cached or freshly searched suggestions; none when the search
  /// budget of this call is spent.
  std::optional<std::vector<std::u32string>> suggestions_for(CharSlice word, std::size_t& searches_left);
  bool acceptable(const Token& token, CharSlice word) const;
  /// The dictionary holds the word as written or in lower case, in an
  /// entry of this rule's dialect.
  bool known_as_written(CharSlice word) const;

  std::shared_ptr<const Dictionary> dictionary_;
  LruMap<std::u32string, std::vector<std::u32string>> cache_;
  Dialect dialect_;
  std::shared_ptr<const SimilarWordSearch> search_;
};

}  // namespace corvel
