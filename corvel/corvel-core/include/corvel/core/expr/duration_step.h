#pragma once
// A length of time: a quantity, white space and a time unit.

#include "corvel/core/expr/sequence.h"

namespace corvel {

/// Matches a quantity (the longest of a number in words, as
/// `SpelledNumberExpr` takes it, one number token, or "a" / "an"), then a
/// run of white space, then one of "minute", "hour", "day", "week",
/// "month", "year" or its plural, in any ASCII case: "two days",
/// "twenty-one years", "3 weeks", "an hour". "a while" is no duration.
/// Fails when any of the three fails; a match never starts before the
/// cursor.
class DurationStep : public Expr {
public:
  DurationStep();
  std::optional<TokenSpan> run(std::size_t cursor, TokenSlice tokens, CharSlice source) const override {
    return sequence_.run(cursor, tokens, source);
  }
  StartSet start_set() const override { return sequence_.start_set(); }
  StartSet needs_set() const override { return sequence_.needs_set(); }

private:
  ExprSequence sequence_;
};

}  // namespace corvel
