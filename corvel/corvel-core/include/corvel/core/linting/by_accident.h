#pragma once
// An idiom with the wrong preposition.

#include <optional>
#include <string>

#include "corvel/core/expr/sequence.h"
#include "corvel/core/linting/expr_linter.h"

namespace corvel {

/// `ByAccident`: "on accident" (also "on pure accident" and the like), for "by accident".
class ByAccident final : public ExprLinter {
public:
  ByAccident();
  const Expr& expr() const override { return expr_; }
  std::optional<Lint> lint_from_match(TokenSlice matched, CharSlice source) const override;
  std::string description() const override;

private:
  ExprSequence expr_;
};

}  // namespace corvel
