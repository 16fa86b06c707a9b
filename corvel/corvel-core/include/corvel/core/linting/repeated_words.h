#pragma once
// A word written twice in a row within a clause.

#include <string>
#include <vector>

#include "corvel/core/linting/linter.h"
#include "corvel/core/base/inline_chars.h"

namespace corvel {

/// `RepeatedWords`: two equal words (letter case aside) with only white
/// space between them in one clause, unless a hyphen touches them or the
/// first is a word of several parts of speech that may stand twice.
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
