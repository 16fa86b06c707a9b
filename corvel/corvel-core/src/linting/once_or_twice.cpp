/*
 * Finds `once a twice` and offers `or` in place of the middle word.
 */
#include "corvel/core/linting/once_or_twice.h"

#include "corvel/core/base/char_compare.h"
#include "match_lint.h"

namespace corvel {

OnceOrTwice::OnceOrTwice()
    : expr_(std::move(ExprSequence::of_word("once").then_spaces().then_word("a").then_spaces().then_word("twice"))) {}

std::optional<Lint> OnceOrTwice::lint_from_match(TokenSlice matched, CharSlice source) const {
  // Looking for `a` by its text avoids relying on a fixed token index between the spaces.
  for (const Token& t : matched) {
    if (!t.kind.is_word() || !chars_eq_str(span_content(t.span, source), "a")) continue;
    // Only the span of `a` is marked, so `once` and `twice` keep their text.
    return match_lint::make(t.span, LintKind::WordChoice, 31, "Did you mean “or”?",
                            {match_lint::in_case_of("or", t.span, source)});
  }
  return std::nullopt;
}

std::string OnceOrTwice::description() const {
  return "Detects the mistaken phrase `once a twice` and suggests `once or twice`.";
}

}  // namespace corvel
