#include "corvel/core/linting/after_later.h"

#include "corvel/core/expr/duration_step.h"
#include "match_lint.h"

namespace corvel {

namespace {

ExprSequence build() {
  ExprSequence hedge = ExprSequence::of_word_set({"about", "almost", "approximately", "around", "circa", "exactly",
                                                  "just", "maybe", "nearly", "only", "perhaps", "precisely",
                                                  "probably", "roughly"});
  hedge.then_spaces();
  return std::move(ExprSequence::of_word("after")
                       .then_spaces()
                       .then_maybe(box(std::move(hedge)))
                       .then(DurationStep())
                       .then_spaces()
                       .then_word("later"));
}

}  // namespace

AfterLater::AfterLater() : expr_(build()) {}

std::optional<Lint> AfterLater::lint_from_match(TokenSlice matched, CharSlice source) const {
  // The two halves: without "after" and the white space after it, and
  // without the white space before "later" and "later" itself. A white-space
  // run may be more than one token (a space and a line break).
  std::size_t first = 1;
  while (first < matched.size() && matched[first].kind.is_whitespace()) ++first;
  std::size_t last = matched.size() - 1;
  while (last > 0 && matched[last - 1].kind.is_whitespace()) --last;
  if (first >= last) return std::nullopt;
  const Span span = match_lint::span_of(matched);
  const CharSlice whole = span_content(span, source);
  const CharSlice without_after = span_content(match_lint::span_of(matched.subspan(first)), source);
  const CharSlice without_later = span_content(match_lint::span_of(matched.first(last)), source);
  return match_lint::make(span, LintKind::Redundancy, 127, "Don't use `later` following `after [a period of time]`",
                          {Suggestion::replacement_matching_case(without_after, whole),
                           Suggestion::replacement_matching_case(without_later, whole)});
}

std::string AfterLater::description() const {
  return "Checks for the word `later` following `after [a period of time]`.";
}

}  // namespace corvel
