/*
 * Flags the two-word spelling `where as` and offers `whereas` in its place. The constructor fixes
 * the pattern as `where`, spacing, then `as`, and lint_from_match covers the entire match with one
 * lint and one suggestion.
 */
#include "corvel/core/linting/whereas.h"

#include "match_lint.h"

namespace corvel {

Whereas::Whereas() : expr_(std::move(ExprSequence::of_word("where").then_spaces().then_word("as"))) {}

std::optional<Lint> Whereas::lint_from_match(TokenSlice matched, CharSlice source) const {
  const Span span = match_lint::span_of(matched);
  return match_lint::make(span, LintKind::WordChoice, 127, "`Whereas` is commonly mistaken for `where as`.",
                          {match_lint::in_case_of("whereas", span, source)});
}

std::string Whereas::description() const {
  return "The Whereas rule is designed to identify instances where the phrase `where as` is used in text and "
         "suggests replacing it with the single word `whereas`.";
}

}  // namespace corvel
