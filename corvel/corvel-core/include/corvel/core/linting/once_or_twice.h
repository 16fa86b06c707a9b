#pragma once
// A set phrase with a swapped small word.

#include <optional>
#include <string>

#include "corvel/core/expr/sequence.h"
#include "corvel/core/linting/expr_linter.h"

namespace corvel {

/// `OnceOrTwice`: "once a twice", for "once or twice".
class OnceOrTwice final : public ExprLinter {
public:
  OnceOrTwice();
  const Expr& expr() const override { return expr_; }
  std::optional<Lint> lint_from_match(TokenSlice matched, CharSlice source) const override;
  std::string description() const override;

private:
  ExprSequence expr_;
};

}  // namespace corvel
