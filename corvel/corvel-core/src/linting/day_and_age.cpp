#include "corvel/core/linting/day_and_age.h"

#include <array>
#include <string_view>

#include "corvel/core/base/char_compare.h"
#include "corvel/core/expr/sequence.h"
#include "corvel/core/span/span.h"

namespace corvel {

namespace {

// The word before the match that the idiom's "in" stands for or follows:
// a preposition, or "is"/"it" (*it this day and age*, a slip for "in"),
// directly before the white space before the match.
const Token* lead_in_word(TokenSlice before, CharSlice source) {
  if (before.size() < 2 || !before.back().kind.is_whitespace()) return nullptr;
  const Token& word = before[before.size() - 2];
  const DictWordMetadata* m = word.kind.word_metadata();
  if (m != nullptr && m->preposition) return &word;
  const CharSlice text = span_content(word.span, source);
  if (chars_eq_str(text, "is") || chars_eq_str(text, "it")) return &word;
  return nullptr;
}

// The match's four words read "this day and age" (white space between
// them may be more than one token).
bool is_exact_idiom(TokenSlice matched, CharSlice source) {
  static constexpr std::array<std::string_view, 4> kWords = {"this", "day", "and", "age"};
  const std::vector<const Token*> words = collect_word_tokens(matched);
  if (words.size() != kWords.size()) return false;
  for (std::size_t i = 0; i < kWords.size(); ++i) {
    if (!chars_eq_str(span_content(words[i]->span, source), kWords[i])) return false;
  }
  return true;
}

}  // namespace

DayAndAge::DayAndAge()
    : expr_(box(ExprSequence::of_word_set({"this", "these"})
                    .then_spaces()
                    .then_any_word_of({"day", "days"})
                    .then_spaces()
                    .then_any_word_of({"and", "in", "an", "on"})
                    .then_spaces()
                    .then_any_word_of({"age", "ages"}))) {}

std::optional<Lint> DayAndAge::lint_from_match_with_context(TokenSlice matched, CharSlice source,
                                                            const std::optional<MatchContext>& context) const {
  if (!context || matched.empty()) return std::nullopt;
  const Token* lead_in = lead_in_word(context->before, source);
  Span span(matched.front().span.start, matched.back().span.end);
  std::string_view replacement = "in this day and age";
  if (lead_in == nullptr || chars_eq_str(span_content(lead_in->span, source), "since")) {
    // The whole idiom, "in" and all, replaces the match.
  } else if (is_exact_idiom(matched, source)) {
    const CharSlice word = span_content(lead_in->span, source);
    if (chars_eq_str(word, "in") || chars_eq_str(word, "for")) return std::nullopt;
    span = lead_in->span;
    replacement = "in";
  } else {
    span.start = lead_in->span.start;
  }
  Lint lint;
  lint.span = span;
  lint.lint_kind = LintKind::Usage;
  lint.priority = 127;
  lint.suggestions.push_back(Suggestion::replacement_matching_case_str(replacement, span_content(span, source)));
  lint.message = "The correct idiom is `in this day and age`.";
  return lint;
}

std::string DayAndAge::description() const { return "Fixes wrong variants of the idiom `in this day and age`."; }

}  // namespace corvel
