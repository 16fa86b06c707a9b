#pragma once
// Two or more additive adverbs in a row (*too also*, *also as well*).

#include <string>

#include "corvel/core/expr/expr.h"
#include "corvel/core/linting/expr_linter.h"

namespace corvel {

/// `RedundantAdditiveAdverbs`: offers each distinct adverb alone, words
/// compared exactly as written (*Too too* is two, *too too* one). *also
/// too* is idiomatic enough to pass, and a trailing *as well as* is the
/// conjunction, not an adverb.
class RedundantAdditiveAdverbs final : public ExprLinter {
public:
  RedundantAdditiveAdverbs();
  const Expr& expr() const override { return *expr_; }
  std::optional<Lint> lint_from_match(TokenSlice matched, CharSlice source) const override;
  std::string description() const override;

private:
  ExprBox expr_;
};

}  // namespace corvel
