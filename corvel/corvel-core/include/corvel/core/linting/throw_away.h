#pragma once
// A set phrase heard wrongly.

#include <optional>
#include <string>

#include "corvel/core/expr/sequence.h"
#include "corvel/core/linting/expr_linter.h"

namespace corvel {

/// `ThrowAway`: "through away", where "throw away" or "threw away" is meant.
class ThrowAway final : public ExprLinter {
public:
  ThrowAway();
  const Expr& expr() const override { return expr_; }
  std::optional<Lint> lint_from_match(TokenSlice matched, CharSlice source) const override;
  std::string description() const override;

private:
  ExprSequence expr_;
};

}  // namespace corvel
