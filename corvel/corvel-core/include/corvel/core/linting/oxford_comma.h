#pragma once
// The comma before the conjunction that closes a list of three or more items: asked for.

#include <string>
#include <vector>

#include "corvel/core/linting/linter.h"
#include "corvel/core/expr/sequence.h"
#include "corvel/core/expr/word_set.h"

namespace corvel {

/// `OxfordComma`: a list of three items or more of nouns, written without
/// a comma before its closing `and`, `or` or `nor`; the lint is on the
/// item before the conjunction and inserts the comma after it.
class OxfordComma final : public Linter {
public:
  OxfordComma();
  std::vector<Lint> lint(const Document& document) override;
  std::string description() const override;

private:
  ExprSequence expr_;
  // The conjunctions the pattern closes on, compared as it compares them.
  WordSet conjunctions_;
};

}  // namespace corvel
