#pragma once
// A whole number from zero to ninety-nine written in English words.

#include "corvel/core/expr/combinators.h"

namespace corvel {

/// Matches "seven", "fifteen", "forty", and a tens word joined to a units
/// word by one hyphen or by white space ("forty-two", "forty two"), in any
/// ASCII case. Of the single word and the compound the longer match wins,
/// so "forty-two" is taken whole. A teens or units word does not start a
/// compound ("twelve-three" matches "twelve" only), and neither "hundred"
/// nor digits are spelled numbers.
class SpelledNumberExpr : public Expr {
public:
  SpelledNumberExpr();
  std::optional<TokenSpan> run(std::size_t cursor, TokenSlice tokens, CharSlice source) const override;
  StartSet start_set() const override { return either_.start_set(); }
  StartSet needs_set() const override { return either_.needs_set(); }

private:
  LongestOf either_;
};

}  // namespace corvel
