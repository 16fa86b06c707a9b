#pragma once
// A common word swapped for a look-alike.

#include <optional>
#include <string>

#include "corvel/core/expr/sequence.h"
#include "corvel/core/linting/expr_linter.h"

namespace corvel {

/// `ThesesThese`: "theses" before a noun tagged as one, a slip for "these".
class ThesesThese final : public ExprLinter {
public:
  ThesesThese();
  const Expr& expr() const override { return expr_; }
  std::optional<Lint> lint_from_match(TokenSlice matched, CharSlice source) const override;
  std::string description() const override;

private:
  ExprSequence expr_;
};

}  // namespace corvel
