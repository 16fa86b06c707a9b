#include "corvel/core/linting/another_think_coming.h"

#include "match_lint.h"

namespace corvel {

// The phrase's leading space is the white space after the verb.
AnotherThinkComing::AnotherThinkComing()
    : expr_(std::move(ExprSequence::of_word_set({"had", "has", "have", "got"}).then_phrase(" another thing coming"))) {}

std::optional<Lint> AnotherThinkComing::lint_from_match(TokenSlice matched, CharSlice source) const {
  // From "another" on: the verb and the white space after it stay as typed.
  std::size_t first = 1;
  while (first < matched.size() && matched[first].kind.is_whitespace()) ++first;
  if (first >= matched.size()) return std::nullopt;
  const Span span = match_lint::span_of(matched.subspan(first));
  return match_lint::make(span, LintKind::WordChoice, 63, "Corrects `another thing coming` to `another think coming`",
                          {match_lint::in_case_of("another think coming", span, source)});
}

std::string AnotherThinkComing::description() const {
  return "Though `another thing coming` is now more common, `another think coming` is the original phrase.";
}

}  // namespace corvel
