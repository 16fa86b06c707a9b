#pragma once
// A fixed phrase said wrongly.

#include <optional>
#include <string>

#include "corvel/core/expr/combinators.h"
#include "corvel/core/linting/expr_linter.h"

namespace corvel {

/// `AmountsFor`: "amounts for" after a subject, meant as "amounts to" or "accounts for".
class AmountsFor final : public ExprLinter {
public:
  AmountsFor();
  const Expr& expr() const override { return expr_; }
  std::optional<Lint> lint_from_match(TokenSlice matched, CharSlice source) const override;
  std::string description() const override;

private:
  FirstOf expr_;
};

}  // namespace corvel
