#pragma once
// A real word that is the wrong one where it stands.

#include <optional>
#include <string>

#include "corvel/core/expr/combinators.h"
#include "corvel/core/linting/expr_linter.h"

namespace corvel {

/// `PronounKnew`: "new" after a pronoun (perhaps with an adverb between), meant as "knew".
class PronounKnew final : public ExprLinter {
public:
  PronounKnew();
  const Expr& expr() const override { return expr_; }
  std::optional<Lint> lint_from_match(TokenSlice matched, CharSlice source) const override;
  std::string description() const override;

private:
  LongestOf expr_;
};

}  // namespace corvel
