#pragma once
// The expression rule that finds a verb or adjective taking a to-infinitive
// followed by a bare verb ("I need talk to her", "She was ready go"). Its
// exceptions read the words around the trigger in the source text, so
// that nouns after an article ("the need"), set phrases ("must needs"),
// imperatives opening a sentence ("Prepare dinner") and names after a
// quotation are left alone.

#include <optional>
#include <string>

#include "corvel/core/expr/indexed_first_of.h"
#include "corvel/core/linting/expr_linter.h"

namespace corvel {

/// `MissingTo`: "I need talk to her" for "I need to talk to her", with the
/// exceptions read from the words around the trigger.
class MissingTo final : public ExprLinter {
public:
  MissingTo();
  const Expr& expr() const override { return expr_; }
  std::optional<Lint> lint_from_match(TokenSlice matched, CharSlice source) const override;
  std::string description() const override;
  /// The token after the trigger, in the match, is asked whether it is in a
  /// noun phrase: the flags are read within the matches alone.
  std::optional<NounPhraseReach> noun_phrase_reach() const override { return NounPhraseReach::of(expr_); }

private:
  IndexedFirstOf expr_;
};

}  // namespace corvel
