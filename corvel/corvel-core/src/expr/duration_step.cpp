/*
 * Matches a quantity, then white space, then a time unit from a fixed list, as in "an hour". The
 * quantity alternatives compete by length, and on a tie the later one listed wins.
 */
#include "corvel/core/expr/duration_step.h"

#include "corvel/core/expr/spelled_number_expr.h"

namespace corvel {

namespace {

ExprSequence build() {
  std::vector<ExprBox> quantity;
  quantity.push_back(box(SpelledNumberExpr()));
  quantity.push_back(box(TokenStep(token_pred::number)));
  quantity.push_back(box(WordSet{"a", "an"}));
  return std::move(ExprSequence::of_longest(std::move(quantity))
                       .then_spaces()
                       .then_any_word_of({"minute", "minutes", "hour", "hours", "day", "days", "week", "weeks",
                                          "month", "months", "year", "years"}));
}

}  // namespace

DurationStep::DurationStep() : sequence_(build()) {}

}  // namespace corvel
