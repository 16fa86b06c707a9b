#pragma once
// A verb form that does not fit the pronoun or modal before it.

#include <optional>
#include <string>

#include "corvel/core/expr/sequence.h"
#include "corvel/core/linting/expr_linter.h"

namespace corvel {

/// `WishCould`: "can" after "wish" and its subject, which is "could".
class WishCould final : public ExprLinter {
public:
  WishCould();
  const Expr& expr() const override { return expr_; }
  std::optional<Lint> lint_from_match(TokenSlice matched, CharSlice source) const override;
  std::string description() const override;

private:
  ExprSequence expr_;
};

}  // namespace corvel
