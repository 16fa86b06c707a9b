#pragma once
// Ranking of spelling suggestions: the edit distance refined by what is
// known about English misspellings (first letter, common words,
// apostrophes, British and American pairs, swapped vowels).

#include <cstdint>
#include <string>
#include <vector>

#include "corvel/core/spell/dictionary.h"
#include "corvel/core/spell/similar_word_search.h"

namespace corvel::spell_check {

/// The score of one candidate for a misspelled word; lower is better. An
/// empty word on either side scores the largest value.
std::int32_t suggestion_score(CharSlice misspelled, const SimilarWord& candidate);

/// The candidates' words by score, ties kept in the incoming order.
std::vector<CharSlice> suggest(CharSlice misspelled, std::vector<SimilarWord> candidates);

/// The word of each ranked candidate, in the same order (the spelling
/// rule's last step of `suggest`); the candidates are released.
std::vector<CharSlice> collect_suggestions(std::vector<SimilarWord> ranked);

/// What the spelling rule offers for `word` in `dialect`, best first, at
/// most `max`: the stored words of the first distance (2, then 3, then 4)
/// that holds one the dialect allows, every one of them ranked before the
/// list is cut to the dialect's words and to `max`.
std::vector<std::u32string> dialect_suggestions(const SimilarWordSearch& search, CharSlice word, Dialect dialect,
                                                std::size_t max);

}  // namespace corvel::spell_check
