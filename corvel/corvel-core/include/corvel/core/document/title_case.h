#pragma once
// Title case for headings: which words take a capital, and the title-cased
// text of a run of tokens. Works on tokens of a document whose words carry
// dictionary metadata (minor words are told apart by it).

#include <optional>

#include "corvel/core/document/token.h"
#include "corvel/core/spell/dictionary.h"

namespace corvel {

/// The title-cased text of the span covering `tokens` (smallest start to
/// largest end), or none when that text is already in title case or
/// `tokens` is empty.
std::optional<CharVec> make_title_case(TokenSlice tokens, CharSlice source, const Dictionary& dictionary);

struct UseTitleCase {
  /// Whether the word takes a capital in a title: every token but a known
  /// word does; of known words, short prepositions, articles and the
  /// coordinating words do not ("all" always does).
  static bool word_is_title_case(const Token& token, CharSlice source);
};

}  // namespace corvel
