#pragma once
// Runs of several spaces inside a sentence, and a space left before its closing punctuation.

#include <string>
#include <vector>

#include "corvel/core/linting/linter.h"

namespace corvel {

/// `Spaces`: a run of more than one space inside a sentence, and a space
/// left between a sentence's last word and its closing punctuation.
class Spaces final : public Linter {
public:
  /// Per sentence: every space run after its first token that stands for
  /// more than one space (a tab counts two), then a space between its last
  /// word and its closing punctuation.
  std::vector<Lint> lint(const Document& document) override;
  std::string description() const override;
};

}  // namespace corvel
