#pragma once
// An idiom with the wrong verb.

#include <optional>
#include <string>

#include "corvel/core/expr/sequence.h"
#include "corvel/core/linting/expr_linter.h"

namespace corvel {

/// `LeadRiseTo`: "leads rise to" and its other forms, for "gives rise to".
class LeadRiseTo final : public ExprLinter {
public:
  LeadRiseTo();
  const Expr& expr() const override { return expr_; }
  std::optional<Lint> lint_from_match(TokenSlice matched, CharSlice source) const override;
  std::string description() const override;

private:
  ExprSequence expr_;
};

}  // namespace corvel
