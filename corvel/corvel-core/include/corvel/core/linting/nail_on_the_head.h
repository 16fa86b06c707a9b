#pragma once
// A fixed phrase said wrongly.

#include <optional>
#include <string>

#include "corvel/core/expr/sequence.h"
#include "corvel/core/linting/expr_linter.h"

namespace corvel {

/// `NailOnTheHead`: a misheard "head" (hat, had, hit, hid) in "nail on the head".
class NailOnTheHead final : public ExprLinter {
public:
  NailOnTheHead();
  const Expr& expr() const override { return expr_; }
  std::optional<Lint> lint_from_match(TokenSlice matched, CharSlice source) const override;
  std::string description() const override;

private:
  ExprSequence expr_;
};

}  // namespace corvel
