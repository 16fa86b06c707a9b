#pragma once
// Ranking of spelling suggestions: the edit distance refined by what is
// known about English misspellings (first letter, common words,
// apostrophes, British and American pairs, swapped vowels).

#include <cstdint>
#include <vector>

#include "corvel/core/spell/dictionary.h"

namespace corvel::spell_check {

/// The score of one candidate for a misspelled word; lower is better. An
/// empty word on either side scores the largest value.
std::int32_t suggestion_score(CharSlice misspelled, const SimilarWord& candidate);

/// The candidates' words by score, ties kept in the incoming order.
std::vector<CharSlice> suggest(CharSlice misspelled, std::vector<SimilarWord> candidates);

}  // namespace corvel::spell_check
