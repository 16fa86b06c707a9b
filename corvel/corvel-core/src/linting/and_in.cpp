#include "corvel/core/linting/and_in.h"

#include "match_lint.h"

namespace corvel {

// The hyphen is taken into the match so that "an in-depth look" and "an
// in-house team" can be told apart and left alone.
AndIn::AndIn() : expr_(std::move(ExprSequence().then_phrase("an in").then_maybe_hyphen())) {}

std::optional<Lint> AndIn::lint_from_match(TokenSlice matched, CharSlice source) const {
  // A hyphen after "in" makes a compound adjective. Counting tokens would
  // say the same for "an in" with one token of white space, but not across
  // a line break with spaces, which is two.
  if (matched.back().kind.is_punct(PunctKind::Hyphen)) return std::nullopt;
  const Span span = matched.front().span;
  return match_lint::make(span, LintKind::Typo, 127, "Did you mean `and in`?",
                          {match_lint::in_case_of("and", span, source)});
}

std::string AndIn::description() const {
  return "Fixes the incorrect phrase `an in` to `and in` for proper conjunction usage.";
}

}  // namespace corvel
