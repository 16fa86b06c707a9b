#pragma once
// A fixed phrase said wrongly.

#include <optional>
#include <string>

#include "corvel/core/expr/sequence.h"
#include "corvel/core/linting/expr_linter.h"

namespace corvel {

/// `SoughtAfter`: "sort after" after a degree word, meant as "sought after".
class SoughtAfter final : public ExprLinter {
public:
  SoughtAfter();
  const Expr& expr() const override { return expr_; }
  std::optional<Lint> lint_from_match(TokenSlice matched, CharSlice source) const override;
  std::string description() const override;

private:
  ExprSequence expr_;
};

}  // namespace corvel
