#pragma once
// The wide gap some writers leave after the end of a sentence.

#include <string>
#include <vector>

#include "corvel/core/linting/linter.h"

namespace corvel {

/// `NoFrenchSpaces`: the gap of more than one char that opens a sentence
/// (two spaces after a full stop).
class NoFrenchSpaces final : public Linter {
public:
  /// Per sentence: the space run that opens it, when it is more than one
  /// char long.
  std::vector<Lint> lint(const Document& document) override;
  std::string description() const override;
};

}  // namespace corvel
