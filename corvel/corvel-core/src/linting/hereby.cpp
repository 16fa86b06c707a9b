#include "corvel/core/linting/hereby.h"

#include "match_lint.h"

namespace corvel {

// Only a verb after "by" makes it the adverb: "here by declare", not "here
// by the door".
Hereby::Hereby()
    : expr_(std::move(
          ExprSequence::of_word("here").then_spaces().then_word("by").then_spaces().then_token(token_pred::verb))) {}

std::optional<Lint> Hereby::lint_from_match(TokenSlice matched, CharSlice source) const {
  // From "here" to "by": the match less the verb and the white space
  // before it.
  std::size_t end = matched.size() - 1;
  while (end > 0 && matched[end - 1].kind.is_whitespace()) --end;
  if (end == 0) return std::nullopt;
  const Span span = match_lint::span_of(matched.first(end));
  return match_lint::make(span, LintKind::WordChoice, 127, "Did you mean the closed compound `hereby`?",
                          {match_lint::in_case_of("hereby", span, source)});
}

std::string Hereby::description() const { return "`Here by` in some contexts should be `hereby`"; }

}  // namespace corvel
