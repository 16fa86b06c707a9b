#pragma once
// A real word that is the wrong one where it stands.

#include <optional>
#include <string>

#include "corvel/core/expr/combinators.h"
#include "corvel/core/linting/expr_linter.h"

namespace corvel {

/// `FeelFell`: "fell" where "feel" is meant: after "didn't" or "doesn't", or before words such as "free" or "like".
class FeelFell final : public ExprLinter {
public:
  FeelFell();
  const Expr& expr() const override { return expr_; }
  std::optional<Lint> lint_from_match(TokenSlice matched, CharSlice source) const override;
  std::string description() const override;

private:
  FirstOf expr_;
};

}  // namespace corvel
