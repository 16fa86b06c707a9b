#include "corvel/core/linting/progressive_needs_be.h"

#include <array>
#include <utility>

#include "corvel/core/base/char_compare.h"
#include "corvel/core/expr/sequence.h"
#include "match_lint.h"

namespace corvel {

namespace {

FirstOf build() {
  std::vector<ExprBox> alternatives;
  alternatives.push_back(box(std::move(
      ExprSequence::of_word_set({"I've", "We've", "You've", "They've", "Ive", "Weve", "Youve", "Theyve"})
          .then_spaces()
          .then_token(token_pred::progressive_verb))));
  alternatives.push_back(box(std::move(ExprSequence::of_word_set({"I", "We", "You", "They"})
                                           .then_spaces()
                                           .then_word("have")
                                           .then_spaces()
                                           .then_token(token_pred::progressive_verb))));
  return FirstOf(std::move(alternatives));
}

// The present progressive of the subject, by how its word begins; checked
// in this order, so "we" is not taken for anything shorter.
constexpr std::array<std::pair<std::string_view, std::string_view>, 4> kProgressive = {{
    {"i", "I'm"},
    {"we", "We're"},
    {"you", "You're"},
    {"they", "They're"},
}};

}  // namespace

ProgressiveNeedsBe::ProgressiveNeedsBe() : expr_(build()) {}

std::optional<Lint> ProgressiveNeedsBe::lint_from_match(TokenSlice matched, CharSlice source) const {
  const std::vector<const Token*> words = collect_word_tokens(matched);
  if (words.empty()) return std::nullopt;
  const Token* first = words.front();
  // "I have" when the match spells out "have"; "I've" alone otherwise.
  Span span = first->span;
  // For "We have going" the span grows to "We have", so a replacement takes the place of both
  // words. For "We've going" no word equals "have", and the span stays on "We've".
  for (const Token* w : words) {
    if (chars_eq_str(span_content(w->span, source), "have")) {
      span = Span(first->span.start, w->span.end);
      break;
    }
  }
  // The first word alone picks the form: "They've" and "They" both begin with "they" and give
  // "They're".
  const CharSlice subject = span_content(first->span, source);
  std::string_view form = "I'm";
  for (const auto& [start, progressive] : kProgressive) {
    if (chars_starts_with_str(subject, start)) {
      form = progressive;
      break;
    }
  }
  return match_lint::make(span, LintKind::WordChoice, 31,
                          "Use present progressive (`…'re/…'m …`) or present perfect progressive (`… have been …`/`…'ve "
                          "been …`) instead of `… have …ing` or `…'ve …ing`.",
                          {match_lint::in_case_of(form, span, source), Suggestion::insert_after(chars_from_str(" been"))});
}

std::string ProgressiveNeedsBe::description() const {
  return "Detects the ungrammatical patterns `<pronoun> have …ing` (e.g., `I have …ing`) and `<pronoun>'ve …ing` "
         "(e.g., `I've …ing`) and suggests either the present progressive (e.g., `I'm/We're/You're/They're …`) or the "
         "present perfect progressive (e.g., `I/We/You/They have been …` or `I've/We've/You've/They've been …`).";
}

}  // namespace corvel
