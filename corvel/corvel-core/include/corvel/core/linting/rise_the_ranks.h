#pragma once
// An idiom missing its preposition.

#include <optional>
#include <string>

#include "corvel/core/expr/sequence.h"
#include "corvel/core/linting/expr_linter.h"

namespace corvel {

/// `RiseTheRanks`: "rise the ranks", for "rise through the ranks" or "rise from the ranks".
class RiseTheRanks final : public ExprLinter {
public:
  RiseTheRanks();
  const Expr& expr() const override { return expr_; }
  std::optional<Lint> lint_from_match(TokenSlice matched, CharSlice source) const override;
  std::string description() const override;

private:
  ExprSequence expr_;
};

}  // namespace corvel
