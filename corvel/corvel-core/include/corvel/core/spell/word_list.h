#pragma once
// The curated word list's text form: a count line, then one word per line
// with its one-char annotation flags after the first "/".

#include <string_view>
#include <vector>

#include "corvel/core/base/chars.h"
#include "corvel/core/base/inline_chars.h"
#include "corvel/core/base/result.h"

namespace corvel {

/// One listed word, exactly as written, and its flags in written order.
struct WordListEntry {
  InlineChars word;
  CharVec flags;
};

/// Reads a whole word list. Only a malformed count line fails, with "The
/// provided file's item count was malformed."; any later line is taken as
/// it stands.
Result<std::vector<WordListEntry>> read_word_list(std::string_view text);

}  // namespace corvel
