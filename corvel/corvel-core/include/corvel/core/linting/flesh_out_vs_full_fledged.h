#pragma once
// The idioms "full-fledged" / "fully fledged" and "flesh out" mixed up, and
// "pledge" written for either verb.

#include <string>

#include "corvel/core/expr/expr.h"
#include "corvel/core/linting/expr_linter.h"

namespace corvel {

/// `FleshOutVsFullFledged`: *full fledge* and *full-pledge* want *fledged*;
/// *fully fledged out* crosses the two idioms; *fledge out* wants *flesh
/// out*. An "out" followed by a hyphen belongs to the next compound
/// (*out-of-band*) and is not part of the idiom; separators that mix a
/// hyphen and white space are left alone.
class FleshOutVsFullFledged final : public ExprLinter {
public:
  FleshOutVsFullFledged();
  const Expr& expr() const override { return *expr_; }
  std::optional<Lint> lint_from_match_with_context(TokenSlice matched, CharSlice source,
                                                   const std::optional<MatchContext>& context) const override;
  std::string description() const override;

private:
  ExprBox expr_;
};

}  // namespace corvel
