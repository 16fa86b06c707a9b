#pragma once
// Place names that have been officially replaced.

#include <optional>
#include <string>

#include "corvel/core/expr/combinators.h"
#include "corvel/core/linting/expr_linter.h"

namespace corvel {

/// `UpdatePlaceNames`: a former name of a place ("Bombay"), written exactly
/// as the table has it, with the current name. The same letters in other
/// case ("bombay", "BOMBAY") are left alone: they are seldom the place.
class UpdatePlaceNames final : public ExprLinter {
public:
  UpdatePlaceNames();
  const Expr& expr() const override { return expr_; }
  std::optional<Lint> lint_from_match(TokenSlice matched, CharSlice source) const override;
  std::string description() const override;

private:
  LongestOf expr_;
};

}  // namespace corvel
