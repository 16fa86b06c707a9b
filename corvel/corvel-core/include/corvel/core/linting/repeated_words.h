#pragma once
// A word written twice in a row within a clause.

#include <string>
#include <vector>

#include "corvel/core/linting/linter.h"
#include "corvel/core/base/inline_chars.h"

namespace corvel {

class RepeatedWords final : public Linter {
public:
  /// The special-case words ("this"), examined whatever the dictionary
  /// says of them.
  RepeatedWords();
  std::vector<Lint> lint(const Document& document) override;
  std::string description() const override;

private:
  std::vector<InlineChars> special_cases_;
};

}  // namespace corvel
