/*
 * Finds "on accident", with or without one of a few adjectives before the noun, and suggests "by"
 * for the preposition.
 */
#include "corvel/core/linting/by_accident.h"

#include "match_lint.h"

namespace corvel {

namespace {

ExprSequence build() {
  ExprSequence adjective =
      ExprSequence::of_word_set({"complete", "happy", "literal", "mere", "pure", "sheer", "total"});
  // The space belongs to the optional part, so leaving out the adjective still fits "on accident".
  adjective.then_spaces();
  return std::move(
      ExprSequence::of_word("on").then_spaces().then_maybe(box(std::move(adjective))).then_word("accident"));
}

}  // namespace

ByAccident::ByAccident() : expr_(build()) {}

std::optional<Lint> ByAccident::lint_from_match(TokenSlice matched, CharSlice source) const {
  // Only the first token is replaced: "on pure accident" becomes "by pure accident".
  const Span span = matched.front().span;
  return match_lint::make(span, LintKind::Usage, 127, "Did you mean `by accident`?",
                          {match_lint::in_case_of("by", span, source)});
}

std::string ByAccident::description() const {
  return "Incorrect preposition: `by accident` is the idiomatic expression.";
}

}  // namespace corvel
