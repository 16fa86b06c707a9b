#pragma once
// A fixed phrase said wrongly.

#include <optional>
#include <string>

#include "corvel/core/expr/sequence.h"
#include "corvel/core/linting/expr_linter.h"

namespace corvel {

/// `Misspell`: "miss spell" and its forms written apart or hyphenated.
class Misspell final : public ExprLinter {
public:
  Misspell();
  const Expr& expr() const override { return expr_; }
  std::optional<Lint> lint_from_match(TokenSlice matched, CharSlice source) const override;
  std::string description() const override;

private:
  ExprSequence expr_;
};

}  // namespace corvel
