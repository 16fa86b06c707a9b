#pragma once
// A set phrase heard wrongly.

#include <optional>
#include <string>

#include "corvel/core/expr/indexed_first_of.h"
#include "corvel/core/expr/sequence.h"
#include "corvel/core/linting/expr_linter.h"

namespace corvel {

/// `OughtToBe`: "out to be" right after a pronoun that no verb precedes,
/// where "ought to be" is meant; "it turned out to be" and "make it out to
/// be" are left alone.
class OughtToBe final : public ExprLinter {
public:
  OughtToBe();
  const Expr& expr() const override { return expr_; }
  std::optional<Lint> lint_from_match(TokenSlice matched, CharSlice source) const override;
  std::string description() const override;

private:
  IndexedFirstOf expr_;
};

}  // namespace corvel
