#pragma once
// Sentences of more than forty words.

#include <string>
#include <vector>

#include "corvel/core/linting/linter.h"

namespace corvel {

/// `LongSentences`: a sentence of more than forty words, from its first word
/// to its end.
class LongSentences final : public Linter {
public:
  std::vector<Lint> lint(const Document& document) override;
  std::string description() const override;
};

}  // namespace corvel
