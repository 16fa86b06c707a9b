#pragma once
// Spacing around commas, and East Asian commas in English text.

#include <string>
#include <vector>

#include "corvel/core/linting/linter.h"

namespace corvel {

/// `CommaFixes`: a space before a comma, none after it, and the East Asian
/// commas "、" and "，", each judged from the two tokens on either side.
class CommaFixes final : public Linter {
public:
  /// At most one lint per comma token, in text order.
  std::vector<Lint> lint(const Document& document) override;
  std::string description() const override;
};

}  // namespace corvel
