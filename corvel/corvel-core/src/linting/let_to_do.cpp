#include "corvel/core/linting/let_to_do.h"

#include "match_lint.h"

namespace corvel {

namespace {

ExprSequence build() {
  std::vector<ExprBox> object;
  object.push_back(box(TokenStep(token_pred::object_pronoun)));
  object.push_back(
      box(WordSet{"anybody", "anyone", "everybody", "everyone", "nobody", "noone", "somebody", "someone"}));
  // The indefinite pronouns written as two words ("every one").
  object.push_back(box(std::move(
      ExprSequence::of_word_set({"any", "every", "no", "some"}).then_spaces().then_any_word_of({"body", "one"}))));
  return std::move(ExprSequence::of_word_set({"let", "lets", "let's"})
                       .then_spaces()
                       .then(FirstOf(std::move(object)))
                       .then_spaces()
                       .then_word("to"));
}

}  // namespace

LetToDo::LetToDo() : expr_(build()) {}

std::optional<Lint> LetToDo::lint_from_match(TokenSlice matched, CharSlice) const {
  // The white space goes with "to", so that removing both leaves "let him
  // go".
  if (matched.size() < 2) return std::nullopt;
  return match_lint::make(match_lint::span_of(matched.last(2)), LintKind::Usage, 127,
                          "The word `to` should not be used with `let` in this way.", {Suggestion::remove()});
}

std::string LetToDo::description() const { return "Corrects extraneous `to` after `let`."; }

}  // namespace corvel
