/*
 * Matches a form of "rise" followed directly by "the ranks" and offers to put "through" or "from"
 * after the verb.
 */
#include "corvel/core/linting/rise_the_ranks.h"

#include "match_lint.h"

namespace corvel {

RiseTheRanks::RiseTheRanks()
    : expr_(std::move(ExprSequence::of_word_set({"rise", "risen", "rising", "rose", "rised"})
                          .then_spaces()
                          .then_word("the")
                          .then_spaces()
                          .then_word("ranks"))) {}

std::optional<Lint> RiseTheRanks::lint_from_match(TokenSlice matched, CharSlice) const {
  // Only the verb's span is reported, so the insertion lands right behind it: "rose the ranks"
  // becomes "rose through the ranks". Each inserted text opens with a space because the space
  // already in the source ends up after it.
  return match_lint::make(matched.front().span, LintKind::Usage, 127,
                          "Use either the modern standard 'rise through the ranks' or the traditional 'rise from the "
                          "ranks'. 'Rise the ranks' is nonstandard.",
                          {Suggestion::insert_after(chars_from_str(" through")),
                           Suggestion::insert_after(chars_from_str(" from"))});
}

std::string RiseTheRanks::description() const {
  return "Corrects the nonstandard phrase `rise the ranks` to the standard `rise through the ranks` or `rise from the "
         "ranks`";
}

}  // namespace corvel
