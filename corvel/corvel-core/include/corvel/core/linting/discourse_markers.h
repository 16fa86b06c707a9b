#pragma once
// The comma after a discourse marker that opens a sentence.

#include <string>
#include <vector>

#include "corvel/core/linting/linter.h"
#include "corvel/core/expr/sequence.h"

namespace corvel {

/// `DiscourseMarkers`: a sentence that opens with a discourse marker
/// ("However", "On the other hand") and goes on without a comma. Sentences
/// end at closing punctuation and at paragraph breaks.
class DiscourseMarkers final : public Linter {
public:
  DiscourseMarkers();
  /// At most one lint per sentence, for a marker at its first word.
  std::vector<Lint> lint(const Document& document) override;
  std::string description() const override;

private:
  ExprSequence expr_;
  // What the first word must be for `expr_` to match there (its own start
  // set): most sentences open with no marker's first word, and are passed
  // over without running it.
  StartSet starts_;
};

}  // namespace corvel
