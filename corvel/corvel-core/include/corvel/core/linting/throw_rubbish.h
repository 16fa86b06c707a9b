#pragma once
// Rubbish thrown with nothing said of where it goes.

#include <string>
#include <vector>

#include "corvel/core/linting/linter.h"

namespace corvel {

/// `ThrowRubbish`: a form of "throw" (a word the dictionary marks as a
/// verb) with a word for rubbish after it in its clause and no particle
/// ("away", "out", "in" …) anywhere after the verb in that clause. Each
/// form of "throw" is judged by itself, so two may give overlapping lints.
class ThrowRubbish final : public Linter {
public:
  std::vector<Lint> lint(const Document& document) override;
  std::string description() const override;
};

}  // namespace corvel
