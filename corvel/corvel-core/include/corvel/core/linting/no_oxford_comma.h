#pragma once
// The comma before the conjunction that closes a list of three or more items: taken out.

#include <string>
#include <vector>

#include "corvel/core/linting/linter.h"
#include "corvel/core/expr/sequence.h"
#include "corvel/core/expr/word_set.h"

namespace corvel {

/// `NoOxfordComma` (off by default): the comma before the conjunction that
/// closes a list of three noun phrases or more; the lint removes it.
class NoOxfordComma final : public Linter {
public:
  NoOxfordComma();
  std::vector<Lint> lint(const Document& document) override;
  std::string description() const override;

private:
  ExprSequence expr_;
  // The conjunctions the pattern closes on, compared as it compares them.
  WordSet conjunctions_;
};

}  // namespace corvel
