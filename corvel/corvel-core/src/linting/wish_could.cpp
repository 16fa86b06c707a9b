#include "corvel/core/linting/wish_could.h"

#include "match_lint.h"

namespace corvel {

namespace {

ExprSequence build() {
  // An object pronoun is no subject: "wish them can" is something else.
  std::vector<ExprBox> subject;
  subject.push_back(box(TokenStep(token_pred::subject_pronoun)));
  subject.push_back(box(WordSet{"anybody", "anyone", "everybody", "everyone", "nobody", "noone", "somebody", "someone",
                                "these", "this", "those"}));
  return std::move(ExprSequence::of_word_set({"wish", "wished", "wishes", "wishing"})
                       .then_spaces()
                       .then(FirstOf(std::move(subject)))
                       .then_spaces()
                       .then_word("can"));
}

}  // namespace

WishCould::WishCould() : expr_(build()) {}

std::optional<Lint> WishCould::lint_from_match(TokenSlice matched, CharSlice source) const {
  // The pattern ends with `can`, so the last matched token is the one to replace; in `wish they
  // can` that leaves `wish they` untouched.
  const Span span = matched.back().span;
  return match_lint::make(span, LintKind::Grammar, 127, "Use 'could' instead of 'can' after 'wish'.",
                          {match_lint::in_case_of("could", span, source)});
}

std::string WishCould::description() const { return "Checks for `can` being used after `wish` when it should be `could`."; }

}  // namespace corvel
