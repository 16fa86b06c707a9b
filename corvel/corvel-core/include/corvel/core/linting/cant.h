#pragma once
// A real word that is the wrong one where it stands.

#include <optional>
#include <string>

#include "corvel/core/expr/combinators.h"
#include "corvel/core/linting/expr_linter.h"

namespace corvel {

/// `Cant`: "cant" where "can't" is meant: after a noun or pronoun, or before a pronoun or plain verb.
class Cant final : public ExprLinter {
public:
  Cant();
  const Expr& expr() const override { return expr_; }
  std::optional<Lint> lint_from_match(TokenSlice matched, CharSlice source) const override;
  std::string description() const override;

private:
  LongestOf expr_;
};

}  // namespace corvel
