#pragma once
// A conjunction that lost its last letter.

#include <optional>
#include <string>

#include "corvel/core/expr/sequence.h"
#include "corvel/core/linting/expr_linter.h"

namespace corvel {

/// `AndIn`: "an in", for "and in"; "an in-depth look" and "an in-house team" are left alone.
class AndIn final : public ExprLinter {
public:
  AndIn();
  const Expr& expr() const override { return expr_; }
  std::optional<Lint> lint_from_match(TokenSlice matched, CharSlice source) const override;
  std::string description() const override;

private:
  ExprSequence expr_;
};

}  // namespace corvel
