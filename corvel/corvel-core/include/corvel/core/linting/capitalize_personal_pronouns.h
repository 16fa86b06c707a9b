#pragma once
// The pronoun "i" and its contractions written in small letters.

#include <string>
#include <vector>

#include "corvel/core/linting/linter.h"

namespace corvel {

/// `CapitalizePersonalPronouns`: the words "i", "i'm", "i'd", "i've",
/// "i'll" and "i'd've", exactly so written (ASCII apostrophe, small
/// letters), with their first letter made a capital.
class CapitalizePersonalPronouns final : public Linter {
public:
  std::vector<Lint> lint(const Document& document) override;
  std::string description() const override;
};

}  // namespace corvel
