#pragma once
// A closed word written as two.

#include <optional>
#include <string>

#include "corvel/core/expr/sequence.h"
#include "corvel/core/linting/expr_linter.h"

namespace corvel {

/// `Hereby`: "here by" before a verb, for "hereby"; "here by the door" is left alone.
class Hereby final : public ExprLinter {
public:
  Hereby();
  const Expr& expr() const override { return expr_; }
  std::optional<Lint> lint_from_match(TokenSlice matched, CharSlice source) const override;
  std::string description() const override;

private:
  ExprSequence expr_;
};

}  // namespace corvel
