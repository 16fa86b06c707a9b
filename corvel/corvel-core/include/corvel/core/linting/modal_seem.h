#pragma once
// A verb form that does not fit the pronoun or modal before it.

#include <optional>
#include <string>

#include "corvel/core/expr/indexed_first_of.h"
#include "corvel/core/linting/expr_linter.h"

namespace corvel {

/// `ModalSeem`: "seen" after a modal verb and before an adjective, meant as "seem" or "be".
class ModalSeem final : public ExprLinter {
public:
  ModalSeem();
  const Expr& expr() const override { return expr_; }
  std::optional<Lint> lint_from_match(TokenSlice matched, CharSlice source) const override;
  std::string description() const override;

private:
  IndexedFirstOf expr_;
};

}  // namespace corvel
