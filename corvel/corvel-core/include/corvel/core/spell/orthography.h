#pragma once
// The shape of a written word: its letter-case pattern, spaces, hyphens,
// apostrophes, and whether it is a Roman numeral.

#include "corvel/core/base/chars.h"
#include "corvel/core/spell/word_metadata.h"

namespace corvel {

/// The orthography flags of a word; the empty word has none.
OrthographyFlags orthography_flags(CharSlice word);

}  // namespace corvel
