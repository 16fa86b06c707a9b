#pragma once
// A set phrase with a sound-alike.

#include <optional>
#include <string>

#include "corvel/core/expr/sequence.h"
#include "corvel/core/linting/expr_linter.h"

namespace corvel {

/// `CautionaryTale`: "cautionary tail" and "inspirational tail", where the story, "tale", is meant.
class CautionaryTale final : public ExprLinter {
public:
  CautionaryTale();
  const Expr& expr() const override { return expr_; }
  std::optional<Lint> lint_from_match(TokenSlice matched, CharSlice source) const override;
  std::string description() const override;

private:
  ExprSequence expr_;
};

}  // namespace corvel
