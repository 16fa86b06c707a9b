#pragma once
// Two or more pronouns in a row, as an edit from one point of view to
// another leaves them (*I we went*).

#include <string>

#include "corvel/core/expr/expr.h"
#include "corvel/core/linting/expr_linter.h"

namespace corvel {

/// `MultipleSequentialPronouns`: a run of subject, object or possessive
/// pronouns and possessive determiners. A pair that English allows is
/// left alone: an object pronoun before a possessive determiner or a
/// subject pronoun (*gave him his*, *told me we*), a possessive before
/// *US* or *IT* (*my US office*), and *US* before a subject pronoun.
class MultipleSequentialPronouns final : public ExprLinter {
public:
  MultipleSequentialPronouns();
  const Expr& expr() const override { return *expr_; }
  std::optional<Lint> lint_from_match(TokenSlice matched, CharSlice source) const override;
  std::string description() const override;

private:
  ExprBox expr_;
};

}  // namespace corvel
