#pragma once
// "then" written for "than" in a comparison, and the other way round in a
// few fixed phrases.

#include <string>

#include "corvel/core/expr/expr.h"
#include "corvel/core/linting/expr_linter.h"

namespace corvel {

/// `ThenThan`: *more then you*, *easier said then done*, *now and than*.
/// A match holding both words, or neither, is left alone (*less then than*).
class ThenThan final : public ExprLinter {
public:
  ThenThan();
  const Expr& expr() const override { return *expr_; }
  std::optional<Lint> lint_from_match(TokenSlice matched, CharSlice source) const override;
  std::string description() const override;

private:
  ExprBox expr_;
};

}  // namespace corvel
