#pragma once
// A real word that is the wrong one where it stands.

#include <optional>
#include <string>
#include <vector>

#include "corvel/core/linting/expr_linter.h"
#include "corvel/core/rule_support/token_checks.h"

namespace corvel {

/// `AWhile`: "a while" right after a verb ("awhile"), and "awhile" anywhere else ("a while").
class AWhile final : public ExprLinter {
public:
  AWhile();
  const Expr& expr() const override { return expr_; }
  std::optional<Lint> lint_from_match(TokenSlice matched, CharSlice source) const override;
  std::string description() const override;

private:
  // Tried in order; the expression tries the same ones.
  std::vector<rule_support::AWhile::Alternative> alternatives_;
  FirstOf expr_;
};

}  // namespace corvel
