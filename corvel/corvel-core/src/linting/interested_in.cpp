/*
 * Replaces a wrong preposition after "interested" with "in", so that "interested on" becomes
 * "interested in". The expression leaves out the words that open other constructions, and
 * lint_from_match drops the match that is already correct.
 */
#include "corvel/core/linting/interested_in.h"

#include "corvel/core/base/char_compare.h"
#include "corvel/core/expr/predicate_steps.h"
#include "corvel/core/rule_support/rule_predicates.h"
#include "match_lint.h"

namespace corvel {

InterestedIn::InterestedIn()
    // "interested to hear", "interested for years", "interested within
    // the hour" are other constructions, not a wrong preposition.
    : expr_(std::move(ExprSequence().then_word("interested").then_spaces().then(
          KindNotInWords(rule_support::InterestedIn::preposition_kind, {"around", "for", "through", "to", "within"})))) {}

std::optional<Lint> InterestedIn::lint_from_match(TokenSlice matched, CharSlice source) const {
  // The preposition is the last step of the sequence, so the span leaves "interested" and the
  // spaces untouched.
  const Span span = matched.back().span;
  const CharSlice preposition = span_content(span, source);
  // "in" is not among the excluded words, so correct text matches as well and has to be turned
  // away here.
  if (chars_eq_str(preposition, "in")) return std::nullopt;
  return match_lint::make(span, LintKind::Usage, 127, "The correct preposition to use with `interested` is `in`.",
                          {match_lint::in_case_of("in", span, source)});
}

std::string InterestedIn::description() const {
  return "Ensures the correct preposition is used with the word `interested` (e.g. `interested in`).";
}

}  // namespace corvel
