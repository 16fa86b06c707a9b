/*
 * Flags "sort after" or "sort-after" where a preceding word of degree shows that "sought" is
 * meant, and replaces the one word "sort".
 */
#include "corvel/core/linting/sought_after.h"

#include "corvel/core/expr/predicate_steps.h"
#include "corvel/core/rule_support/rule_predicates.h"
#include "match_lint.h"

namespace corvel {

namespace {

ExprSequence build() {
  // "not sort after" and the like read as "not sort (things) after".
  std::vector<ExprBox> degree;
  degree.push_back(
      box(KindNotInWords(rule_support::SoughtAfter::adverb_kind, {"always", "maybe", "not", "perhaps"})));
  degree.push_back(box(WordSet{"abit", "are", "bit", "of", "quiet"}));
  // Either a space or a hyphen may join the two words, so "quiet sort after" and "quiet
  // sort-after" both match.
  std::vector<ExprBox> joint;
  joint.push_back(box(WhitespaceStep()));
  joint.push_back(box(TokenStep(token_pred::hyphen)));
  return std::move(ExprSequence()
                       .then(FirstOf(std::move(degree)))
                       .then_spaces()
                       .then_word("sort")
                       .then(FirstOf(std::move(joint)))
                       .then_word("after"));
}

}  // namespace

SoughtAfter::SoughtAfter() : expr_(build()) {}

std::optional<Lint> SoughtAfter::lint_from_match(TokenSlice matched, CharSlice source) const {
  if (matched.size() < 3) return std::nullopt;
  // The match runs degree word, space, "sort", joint, "after", so index 2 is "sort". The size
  // check above keeps that index in range, and the rest of the match is left untouched.
  const Span span = matched[2].span;
  return match_lint::make(span, LintKind::Eggcorn, 63, "The correct word in this context is `sought`.",
                          {match_lint::in_case_of("sought", span, source)});
}

std::string SoughtAfter::description() const { return "Correct `sort after` to `sought after`"; }

}  // namespace corvel
