#pragma once
// An idiom in its later form.

#include <optional>
#include <string>

#include "corvel/core/expr/sequence.h"
#include "corvel/core/linting/expr_linter.h"

namespace corvel {

/// `AnotherThinkComing`: "had/has/have/got another thing coming", pointed
/// back to the older "another think coming"; off unless asked for.
class AnotherThinkComing final : public ExprLinter {
public:
  AnotherThinkComing();
  const Expr& expr() const override { return expr_; }
  std::optional<Lint> lint_from_match(TokenSlice matched, CharSlice source) const override;
  std::string description() const override;

private:
  ExprSequence expr_;
};

}  // namespace corvel
