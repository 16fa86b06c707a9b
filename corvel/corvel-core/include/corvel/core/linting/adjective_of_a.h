#pragma once
// The colloquial of in "too big of a deal".

#include <string>
#include <vector>

#include "corvel/core/linting/linter.h"

namespace corvel {

/// `AdjectiveOfA`: the `of` of "too big of a deal": a fixed few adjectives
/// anywhere, others after "as", "too", "how", "this" or "that".
class AdjectiveOfA final : public Linter {
public:
  std::vector<Lint> lint(const Document& document) override;
  std::string description() const override;
};

}  // namespace corvel
