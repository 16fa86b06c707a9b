#pragma once
// The curated word list's text form: a count line, then one word per line
// with its one-char annotation flags after the first "/".

#include <optional>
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

/// The entries of a word list, as `read_word_list` reads them; absent when
/// the first line is no count (empty, a lone "+", a sign "-", any other
/// char, or a value past 64 bits).
std::optional<std::vector<WordListEntry>> parse_dictionary_lines(std::string_view text);

}  // namespace corvel
