#pragma once
// Wrong variants of the idiom "in this day and age".

#include <string>

#include "corvel/core/expr/expr.h"
#include "corvel/core/linting/expr_linter.h"

namespace corvel {

/// `DayAndAge`: *these days and ages*, *this day in age* and the like. The
/// word before the match decides how much is rewritten: a preposition (or
/// *is*, *it*) before the exact idiom is replaced by *in* alone, before a
/// variant it is rewritten with the variant. Needs the tokens before the
/// match: without a context it reports nothing.
class DayAndAge final : public ExprLinter {
public:
  DayAndAge();
  const Expr& expr() const override { return *expr_; }
  std::optional<Lint> lint_from_match_with_context(TokenSlice matched, CharSlice source,
                                                   const std::optional<MatchContext>& context) const override;
  std::string description() const override;

private:
  ExprBox expr_;
};

}  // namespace corvel
