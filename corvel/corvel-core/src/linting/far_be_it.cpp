/*
 * Finds "far be it" followed by something other than "from". When that next word is "for", the
 * finding offers "from" in its place; otherwise it carries a message and no replacement.
 */
#include "corvel/core/linting/far_be_it.h"

#include "corvel/core/base/char_compare.h"
#include "corvel/core/expr/predicate_steps.h"
#include "match_lint.h"

namespace corvel {

FarBeIt::FarBeIt()
    : expr_(std::move(ExprSequence::of_word("far")
                          .then_spaces()
                          .then_word("be")
                          .then_spaces()
                          .then_word("it")
                          .then_spaces()
                          .then(KindNotInWords::any_token({"from"})))) {}

std::optional<Lint> FarBeIt::lint_from_match(TokenSlice matched, CharSlice source) const {
  // The expression ends with the single token after the white space, so the last matched token is
  // the one standing where "from" belongs. In "far be it for me" the span covers "for" alone, and
  // the rest of the phrase stays untouched.
  const Span span = matched.back().span;
  if (chars_eq_str(span_content(span, source), "for")) {
    return match_lint::make(span, LintKind::Usage, 127, "`Far be it for` is a common error for `far be it from`",
                            {match_lint::in_case_of("from", span, source)});
  }
  // "far be it me to": the sentence needs more than one word mended.
  return match_lint::make(span, LintKind::Usage, 127,
                          "The correct usage of the idiom is `far be it from` [someone] to [do something]. Try to "
                          "rephrase the sentence.",
                          {});
}

std::string FarBeIt::description() const {
  return "Flags misuse of `far be it` and suggests using `from` when it is followed by `for`";
}

}  // namespace corvel
