#pragma once
// A currency sign on the wrong side of its amount, or spaced wrongly.

#include <string>
#include <vector>

#include "corvel/core/linting/linter.h"

namespace corvel {

/// `CurrencyPlacement`: a currency sign and a number side by side, or with
/// one white-space token between them, written otherwise than
/// `format_currency_amount` writes that amount ("5$" for "$5", "¥5" for
/// "¥ 5"). Of overlapping findings the first stays.
class CurrencyPlacement final : public Linter {
public:
  std::vector<Lint> lint(const Document& document) override;
  std::string description() const override;
};

}  // namespace corvel
