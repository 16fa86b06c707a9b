#pragma once
// A personal pronoun followed by the wrong form of "be" (*they is*, *he are*,
// *we was*, *I were*).

#include <memory>
#include <string>
#include <vector>

#include "corvel/core/expr/expr.h"
#include "corvel/core/linting/expr_linter.h"

namespace corvel {

/// One correction of `PronounInflectionBe`: where it applies, and the form
/// of "be" it offers.
struct BeCorrection {
  ExprBox expr;
  std::string replacement;
  /// The entry's first token must be a word of a noun phrase: the one
  /// place the rule reads noun-phrase flags.
  bool reads_noun_phrases = false;
};

/// `PronounInflectionBe`: the table of corrections is tried in order, both
/// to find a match (whose first token must be tagged PRON) and, on the
/// matched tokens alone, to choose the replacement. Every entry ends with
/// the verb and two more tokens, so the verb is the third token from the
/// end and a verb that ends the text is never reported.
class PronounInflectionBe final : public ExprLinter {
public:
  PronounInflectionBe();
  const Expr& expr() const override { return *expr_; }
  std::optional<Lint> lint_from_match(TokenSlice matched, CharSlice source) const override;
  std::string description() const override;
  /// Only the entries after a noun-phrase word read the flags, at the
  /// rule's own start: where the rule starts, in a chunk holding what
  /// one of those entries needs.
  std::optional<NounPhraseReach> noun_phrase_reach() const override;

private:
  /// Shared with the expression, which tries the same entries.
  std::shared_ptr<const std::vector<BeCorrection>> table_;
  ExprBox expr_;
};

}  // namespace corvel
