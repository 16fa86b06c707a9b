#pragma once
// Whether two adjacent words should be written as one closed word, asked
// of the curated dictionary: the rule supplies the policy as a predicate of
// the closed form's and the open form's metadata.

#include <functional>
#include <memory>
#include <optional>

#include "corvel/core/document/token.h"
#include "corvel/core/spell/fst_dictionary.h"

namespace corvel {

class MergeableWords {
public:
  /// (closed form's metadata or null, open form's metadata or null).
  using Predicate = std::function<bool(const DictWordMetadata*, const DictWordMetadata*)>;

  /// Uses the shared curated dictionary.
  explicit MergeableWords(Predicate predicate);
  MergeableWords(std::shared_ptr<const FstDictionary> dict, Predicate predicate);

  /// The two tokens' chars joined without a space when the predicate
  /// accepts the look-ups of "first second" and "firstsecond".
  std::optional<CharVec> mergeable_words_check(const Token& first, const Token& second, CharSlice source) const;

private:
  std::shared_ptr<const FstDictionary> dict_;
  Predicate predicate_;
};

}  // namespace corvel
