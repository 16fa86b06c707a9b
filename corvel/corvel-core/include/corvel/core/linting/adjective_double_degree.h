#pragma once
// "more" or "most" before an adjective that already has a degree
// (*more prettier*, *most prettier*).

#include <string>

#include "corvel/core/expr/expr.h"
#include "corvel/core/linting/expr_linter.h"

namespace corvel {

/// `AdjectiveDoubleDegree`: the same degree twice offers the adjective
/// alone; conflicting degrees offer the adjective and its other degree,
/// derived from its spelling (best/better, worst/worse, -er/-est), and say
/// nothing when the spelling gives none.
class AdjectiveDoubleDegree final : public ExprLinter {
public:
  AdjectiveDoubleDegree();
  const Expr& expr() const override { return *expr_; }
  std::optional<Lint> lint_from_match(TokenSlice matched, CharSlice source) const override;
  std::string description() const override;

private:
  ExprBox expr_;
};

}  // namespace corvel
