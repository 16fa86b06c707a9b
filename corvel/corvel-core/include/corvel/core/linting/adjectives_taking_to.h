#pragma once
// Adjectives and participles normally followed by "to" (accustomed to,
// prone to, used to), which tell "to" from "too" next to them.

#include "corvel/core/expr/word_set.h"

namespace corvel {

/// The shared set, built on the first call (one thread builds it, any
/// others asking at once wait) and never changed; safe to read from any
/// thread. Matches a word token in any ASCII case.
const WordSet& adjectives_taking_to();

}  // namespace corvel
