/*
 * Flags "through away" and offers both tenses, since the two matched words don't show which one
 * the sentence needs.
 */
#include "corvel/core/linting/throw_away.h"

#include "match_lint.h"

namespace corvel {

ThrowAway::ThrowAway() : expr_(std::move(ExprSequence::of_word("through").then_spaces().then_word("away"))) {}

std::optional<Lint> ThrowAway::lint_from_match(TokenSlice matched, CharSlice source) const {
  // Only the first word is replaced, so the white space and "away" stay as written.
  const Span span = matched.front().span;
  return match_lint::make(
      span, LintKind::Typo, 60, "Use `throw away` or `threw away`, depending on the tense you need.",
      {match_lint::in_case_of("throw", span, source), match_lint::in_case_of("threw", span, source)});
}

std::string ThrowAway::description() const {
  return "Finds the typo `through away` and suggests `throw away` or `threw away` instead.";
}

}  // namespace corvel
