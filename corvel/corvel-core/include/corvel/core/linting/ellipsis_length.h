#pragma once
// Ellipses typed with the wrong number of periods.

#include <string>
#include <vector>

#include "corvel/core/linting/linter.h"

namespace corvel {

/// `EllipsisLength`: a run of two periods, or of four or more, where three
/// were meant. The single char "…" is always right.
class EllipsisLength final : public Linter {
public:
  std::vector<Lint> lint(const Document& document) override;
  std::string description() const override;
};

}  // namespace corvel
