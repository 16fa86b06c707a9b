#include "corvel/core/linting/then_than.h"

#include <array>
#include <string_view>
#include <utility>

#include "corvel/core/base/char_compare.h"
#include "corvel/core/expr/sequence.h"
#include "corvel/core/rule_support/rule_predicates.h"
#include "corvel/core/span/span.h"

namespace corvel {

namespace {

// The comparative that opens a comparison. Only a word can be one, which
// the start set says, so the search skips white space and punctuation
// rather than trying this rule at every cursor.
class ComparativeStep final : public ExprStep {
public:
  std::optional<std::ptrdiff_t> step(TokenSlice from, CharSlice source) const override {
    if (!from.empty() && rule_support::ThenThan::comparative(from[0], source)) return 1;
    return std::nullopt;
  }
  StartSet start_set() const override { return StartSet::of_kinds(kind_bit(TokenTag::Word)); }
};

// "then" and one more token that is not the word "that" (*more then that*
// compares nothing).
ExprSequence then_not_that(ExprSequence&& head) {
  return std::move(head).then_spaces().then_word("then").then_spaces().then(Not(box(WordStep("that"))));
}

ExprBox comparison() {
  std::vector<ExprBox> openings;
  openings.push_back(box(then_not_that(ExprSequence().then(ComparativeStep()))));
  openings.push_back(box(then_not_that(
      ExprSequence::of_word_set({"more", "less"}).then_spaces().then_token(token_pred::adjective_or_adverb))));
  std::vector<ExprBox> both;
  both.push_back(box(FirstOf(std::move(openings))));
  // Words the dictionary may call comparative that never open one here.
  both.push_back(box(Not(box(WordSet{"back", "this", "so", "but"}))));
  return box(AllMatch(std::move(both)));
}

}  // namespace

ThenThan::ThenThan() {
  std::vector<ExprBox> alternatives;
  alternatives.push_back(comparison());
  static constexpr std::array<std::string_view, 6> kPhrases = {
      "easier said then done", "now and than", "other then", "rather then", "than again", "until than"};
  FixedPhrase::list_of_texts(kPhrases, alternatives);
  expr_ = box(FirstOf(std::move(alternatives)));
}

std::optional<Lint> ThenThan::lint_from_match(TokenSlice matched, CharSlice source) const {
  const Token* found = nullptr;
  for (const Token& t : matched) {
    const CharSlice text = span_content(t.span, source);
    if (!chars_eq_str(text, "then") && !chars_eq_str(text, "than")) continue;
    if (found != nullptr) return std::nullopt;  // both words: nothing to swap
    found = &t;
  }
  if (found == nullptr) return std::nullopt;
  const CharSlice text = span_content(found->span, source);
  const std::string_view replacement = chars_eq_str(text, "then") ? "than" : "then";
  Lint lint;
  lint.span = found->span;
  lint.lint_kind = LintKind::Miscellaneous;
  lint.priority = 31;
  lint.suggestions.push_back(Suggestion::replacement_matching_case_str(replacement, text));
  lint.message = "Did you mean `" + std::string(replacement) + "`?";
  return lint;
}

std::string ThenThan::description() const { return "Corrects mixing up `then` and `than`."; }

}  // namespace corvel
