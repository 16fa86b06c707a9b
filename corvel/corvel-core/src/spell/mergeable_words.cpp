/*
 * Decides whether two tokens should be written as one word, by looking up the pair in the
 * dictionary both joined and with a space between. The two results go to a predicate supplied at
 * construction, and its answer decides whether the joined spelling is returned.
 */
#include "corvel/core/spell/mergeable_words.h"

namespace corvel {

MergeableWords::MergeableWords(Predicate predicate)
    : MergeableWords(FstDictionary::shared_curated(), std::move(predicate)) {}

MergeableWords::MergeableWords(std::shared_ptr<const FstDictionary> dict, Predicate predicate)
    : dict_(std::move(dict)), predicate_(std::move(predicate)) {}

std::optional<CharVec> MergeableWords::mergeable_words_check(const Token& first, const Token& second,
                                                             CharSlice source) const {
  CharSlice a = source.subspan(first.span.start, first.span.len());
  CharSlice b = source.subspan(second.span.start, second.span.len());
  CharVec open(a.begin(), a.end());
  open.push_back(U' ');
  open.insert(open.end(), b.begin(), b.end());
  // Either lookup gives null when nothing is found, so the predicate must accept null for both
  // arguments, closed form first.
  const DictWordMetadata* open_meta = dict_->word_map()->word_metadata(open);
  CharVec closed(a.begin(), a.end());
  closed.insert(closed.end(), b.begin(), b.end());
  const DictWordMetadata* closed_meta = dict_->word_map()->word_metadata(closed);
  if (!predicate_(closed_meta, open_meta)) return std::nullopt;
  return closed;
}

}  // namespace corvel
