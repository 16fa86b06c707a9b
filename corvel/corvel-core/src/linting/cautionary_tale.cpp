/*
 * Catches "tail" after "cautionary" or "inspirational" and suggests "tale".
 */
#include "corvel/core/linting/cautionary_tale.h"

#include "match_lint.h"

namespace corvel {

CautionaryTale::CautionaryTale()
    : expr_(std::move(ExprSequence::of_word_set({"cautionary", "inspirational"}).then_spaces().then_word("tail"))) {}

std::optional<Lint> CautionaryTale::lint_from_match(TokenSlice matched, CharSlice source) const {
  // The last token is "tail", so the adjective and the space after it stay as typed.
  const Span span = matched.back().span;
  return match_lint::make(span, LintKind::Miscellaneous, 31, "Did you mean `tale` (story)?",
                          {match_lint::in_case_of("tale", span, source)});
}

std::string CautionaryTale::description() const {
  return "Corrects confusion between `tale` (story) and `tail` (appendage) in common phrases.";
}

}  // namespace corvel
