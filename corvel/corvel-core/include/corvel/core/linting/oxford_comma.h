#pragma once
// The comma before the conjunction that closes a list of three or more items: asked for.

#include <string>
#include <vector>

#include "corvel/core/linting/linter.h"
#include "corvel/core/expr/sequence.h"

namespace corvel {

class OxfordComma final : public Linter {
public:
  OxfordComma();
  std::vector<Lint> lint(const Document& document) override;
  std::string description() const override;

private:
  ExprSequence expr_;
};

}  // namespace corvel
