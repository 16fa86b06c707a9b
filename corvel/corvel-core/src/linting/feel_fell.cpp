/*
 * Catches "fell" written for "feel" by its neighbours: after "didn't" or "doesn't", or before a
 * short list of words such as "like" and "good". The lint covers the one mistaken word, not the
 * whole match.
 */
#include "corvel/core/linting/feel_fell.h"

#include "corvel/core/expr/sequence.h"
#include "corvel/core/rule_support/token_checks.h"
#include "match_lint.h"

namespace corvel {

namespace {

FirstOf build() {
  std::vector<ExprBox> alternatives;
  alternatives.push_back(box(ExprSequence::of_word_set({"didn't", "doesn't"}).then_spaces().then_word("fell")));
  alternatives.push_back(box(std::move(
      ExprSequence::of_word("fell").then_spaces().then_any_word_of(
          {"comfortable", "free", "good", "I", "I'm", "it", "it's", "like", "that", "we", "you"}))));
  return FirstOf(std::move(alternatives));
}

}  // namespace

FeelFell::FeelFell() : expr_(build()) {}

std::optional<Lint> FeelFell::lint_from_match(TokenSlice matched, CharSlice source) const {
  // The two patterns put "fell" at opposite ends of the match, so no fixed position would do and
  // the word is looked up. A null answer drops the match.
  const Token* word = rule_support::FeelFell::word_check(matched, source);
  if (word == nullptr) return std::nullopt;
  return match_lint::make(word->span, LintKind::Typo, 127, "It looks like this is a typo, did you mean `feel`?",
                          {match_lint::in_case_of("feel", word->span, source)});
}

std::string FeelFell::description() const { return "Corrects some expressions using `fell` where `feel` is correct."; }

}  // namespace corvel
