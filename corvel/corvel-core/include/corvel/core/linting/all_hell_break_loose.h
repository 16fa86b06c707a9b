#pragma once
// An idiom with its last word swapped.

#include <optional>
#include <string>

#include "corvel/core/expr/sequence.h"
#include "corvel/core/linting/expr_linter.h"

namespace corvel {

/// `AllHellBreakLoose`: "all hell breaks out" in any form of "break", for "… loose".
class AllHellBreakLoose final : public ExprLinter {
public:
  AllHellBreakLoose();
  const Expr& expr() const override { return expr_; }
  std::optional<Lint> lint_from_match(TokenSlice matched, CharSlice source) const override;
  std::string description() const override;

private:
  ExprSequence expr_;
};

}  // namespace corvel
