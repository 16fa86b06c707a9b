#pragma once
// An expression searched over many slices (a whole-text rule's sentences)
// only in those that hold a token it needs: a slice without one cannot
// match, and is passed over without trying the expression at each cursor.

#include <memory>

#include "corvel/core/expr/expr.h"
#include "corvel/core/expr/start_set.h"

namespace corvel {

class NeedsSearch {
public:
  /// Borrows the expression, which must outlive the search unchanged.
  explicit NeedsSearch(const Expr& expr);
  /// The same matches as `expr.iter_matches(tokens, source)`; null when
  /// the slice holds none of the tokens the expression needs.
  std::unique_ptr<MatchIter> iter_matches(TokenSlice tokens, CharSlice source) const;

private:
  const Expr* expr_;
  StartSet needs_;
};

}  // namespace corvel
