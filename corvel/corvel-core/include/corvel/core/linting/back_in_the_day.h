#pragma once
// A fixed phrase said wrongly.

#include <memory>
#include <optional>
#include <string>

#include "corvel/core/expr/sequence.h"
#include "corvel/core/linting/expr_linter.h"

namespace corvel {

/// `BackInTheDay`: "back in the days", unless a word such as "of" or "when" goes on with it.
class BackInTheDay final : public ExprLinter {
public:
  BackInTheDay();
  const Expr& expr() const override { return expr_; }
  std::optional<Lint> lint_from_match(TokenSlice matched, CharSlice source) const override;
  std::string description() const override;

private:
  // The continuations that make the plural right, shared by the
  // expression and the match function.
  std::shared_ptr<const WordSet> continuations_;
  LongestOf expr_;
};

}  // namespace corvel
