/*
 * Skips a search when no token meets a selective need of the expression; the iterator is then
 * null, so callers must check it. Only the expression's address is kept, so it must outlive this
 * object.
 */
#include "corvel/core/expr/needs_search.h"

#include <string>

namespace corvel {

NeedsSearch::NeedsSearch(const Expr& expr) : expr_(&expr), needs_(expr.needs_set()) {}

std::unique_ptr<MatchIter> NeedsSearch::iter_matches(TokenSlice tokens, CharSlice source) const {
  if (needs_.is_selective()) {
    std::u32string key;
    bool held = false;
    for (const Token& token : tokens) {
      if (needs_.admits(token, source, key)) {
        held = true;
        break;
      }
    }
    if (!held) return nullptr;
  }
  return expr_->iter_matches(tokens, source);
}

}  // namespace corvel
