#pragma once
// An idiom with the wrong preposition.

#include <optional>
#include <string>

#include "corvel/core/expr/sequence.h"
#include "corvel/core/linting/expr_linter.h"

namespace corvel {

/// `FarBeIt`: "far be it" followed by anything but "from".
class FarBeIt final : public ExprLinter {
public:
  FarBeIt();
  const Expr& expr() const override { return expr_; }
  std::optional<Lint> lint_from_match(TokenSlice matched, CharSlice source) const override;
  std::string description() const override;

private:
  ExprSequence expr_;
};

}  // namespace corvel
