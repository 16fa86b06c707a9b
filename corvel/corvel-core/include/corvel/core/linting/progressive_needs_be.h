#pragma once
// A verb form that does not fit the pronoun or modal before it.

#include <optional>
#include <string>

#include "corvel/core/expr/combinators.h"
#include "corvel/core/linting/expr_linter.h"

namespace corvel {

/// `ProgressiveNeedsBe`: "I have going" and "I've going": a progressive form after "have" without "been".
class ProgressiveNeedsBe final : public ExprLinter {
public:
  ProgressiveNeedsBe();
  const Expr& expr() const override { return expr_; }
  std::optional<Lint> lint_from_match(TokenSlice matched, CharSlice source) const override;
  std::string description() const override;

private:
  FirstOf expr_;
};

}  // namespace corvel
