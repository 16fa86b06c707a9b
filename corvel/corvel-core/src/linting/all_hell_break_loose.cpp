/*
 * Matches "all hell", a form of "break" and "out", and offers "loose" for the last word. The
 * constructor builds the pattern, and lint_from_match turns a match into a lint.
 */
#include "corvel/core/linting/all_hell_break_loose.h"

#include "match_lint.h"

namespace corvel {

AllHellBreakLoose::AllHellBreakLoose()
    : expr_(std::move(ExprSequence::of_word("all")
                          .then_spaces()
                          .then_word("hell")
                          .then_spaces()
                          .then_any_word_of({"break", "breaking", "breaks", "broke", "broken"})
                          .then_spaces()
                          .then_word("out"))) {}

std::optional<Lint> AllHellBreakLoose::lint_from_match(TokenSlice matched, CharSlice source) const {
  // The pattern ends in "out", so "all hell broke out" becomes "all hell broke loose" and the verb
  // keeps its tense.
  const Span span = matched.back().span;
  return match_lint::make(span, LintKind::Eggcorn, 127, "The correct idiom is `all hell breaks loose`.",
                          {match_lint::in_case_of("loose", span, source)});
}

std::string AllHellBreakLoose::description() const {
  return "Corrects forms of `all hell breaks out` to `all hell breaks loose`.";
}

}  // namespace corvel
