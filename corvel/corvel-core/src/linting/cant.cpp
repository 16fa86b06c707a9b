#include "corvel/core/linting/cant.h"

#include "corvel/core/expr/predicate_steps.h"
#include "corvel/core/expr/sequence.h"
#include "corvel/core/rule_support/rule_predicates.h"
#include "match_lint.h"

namespace corvel {

namespace {

namespace rs = rule_support::Cant;

LongestOf build() {
  std::vector<ExprBox> alternatives;
  // "or" is marked as a noun by some word lists; "… or cant" is no subject.
  alternatives.push_back(
      box(std::move(ExprSequence().then(KindNotInWords(rs::noun_or_pronoun_kind, {"or"})).then_spaces().then_word("cant"))));
  alternatives.push_back(
      box(std::move(ExprSequence().then_word("cant").then_spaces().then_token(rs::personal_pronoun))));
  // A verb that is also a noun ("cant talk") proves nothing.
  alternatives.push_back(box(std::move(ExprSequence().then_word("cant").then_spaces().then_token(rs::base_form_verb))));
  return LongestOf(std::move(alternatives));
}

}  // namespace

Cant::Cant() : expr_(build()) {}

std::optional<Lint> Cant::lint_from_match(TokenSlice matched, CharSlice source) const {
  const Token* word = rule_support::Cant::word_check(matched, source);
  if (word == nullptr) return std::nullopt;
  return match_lint::make(word->span, LintKind::Enhancement, 127,
                          "`Cant` is secret language or jargon. If that's not what you mean you should use `can't` "
                          "here.",
                          {match_lint::in_case_of("can't", word->span, source)});
}

std::string Cant::description() const { return "Suggests correcting `cant` to `can't`."; }

}  // namespace corvel
