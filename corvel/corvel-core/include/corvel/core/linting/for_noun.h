#pragma once
// A real word that is the wrong one where it stands.

#include <optional>
#include <string>

#include "corvel/core/expr/sequence.h"
#include "corvel/core/linting/expr_linter.h"

namespace corvel {

/// `ForNoun`: "fro" before a noun phrase or "sure", meant as "for".
class ForNoun final : public ExprLinter {
public:
  ForNoun();
  const Expr& expr() const override { return expr_; }
  std::optional<Lint> lint_from_match(TokenSlice matched, CharSlice source) const override;
  std::string description() const override;

private:
  ExprSequence expr_;
};

}  // namespace corvel
