#pragma once
// An idiom written with hyphens.

#include <optional>
#include <string>

#include "corvel/core/expr/sequence.h"
#include "corvel/core/linting/expr_linter.h"

namespace corvel {

/// `ViceVersa`: "vice-versa", "vise-versa" and "vice-a-versa", for "vice versa".
class ViceVersa final : public ExprLinter {
public:
  ViceVersa();
  const Expr& expr() const override { return expr_; }
  std::optional<Lint> lint_from_match(TokenSlice matched, CharSlice source) const override;
  std::string description() const override;

private:
  ExprSequence expr_;
};

}  // namespace corvel
