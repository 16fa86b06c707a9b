#include "corvel/core/linting/back_in_the_day.h"

#include "match_lint.h"

namespace corvel {

namespace {

LongestOf build(const std::shared_ptr<const WordSet>& continuations) {
  auto phrase = std::make_shared<const ExprSequence>(FixedPhrase::of_text("back in the days"));
  // The phrase with the word after it, when that word is a continuation,
  // outlasts the phrase alone; the match function then lets it be.
  std::vector<ExprBox> alternatives;
  alternatives.push_back(
      box(std::move(ExprSequence().then(SharedSequence(phrase)).then_spaces().then(SharedWordSet(continuations)))));
  alternatives.push_back(box(SharedSequence(phrase)));
  return LongestOf(std::move(alternatives));
}

}  // namespace

BackInTheDay::BackInTheDay()
    : continuations_(std::make_shared<const WordSet>(WordSet{"before", "of", "when"})), expr_(build(continuations_)) {}

std::optional<Lint> BackInTheDay::lint_from_match(TokenSlice matched, CharSlice source) const {
  // "back in the days of sail", "back in the days when …" are right.
  if (matched.size() >= 9 && continuations_->step(matched.subspan(8), source)) return std::nullopt;
  const Span span = match_lint::span_of(matched);
  return match_lint::make(span, LintKind::WordChoice, 127, "Use the more idiomatic version of this phrase.",
                          {match_lint::in_case_of("back in the day", span, source)});
}

std::string BackInTheDay::description() const {
  return "This linter flags instances of the nonstandard phrase `back in the days`. The correct, more accepted form "
         "is `back in the day`";
}

}  // namespace corvel
