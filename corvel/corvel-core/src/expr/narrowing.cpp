#include "corvel/core/expr/narrowing.h"

namespace corvel {

StartSet NarrowingStep::start_set() const {
  if (members_.empty()) return StartSet::none();
  StartSet set = members_.front()->start_set();
  // A later member never runs on an empty window, so with later members an
  // empty first match is no match at all.
  if (members_.size() > 1) set.may_be_empty = false;
  return set;
}

StartSet NarrowingStep::needs_set() const {
  for (const ExprBox& member : members_) {
    if (StartSet set = member->needs_set(); !set.any) return set;
  }
  return StartSet::anything();
}

std::optional<TokenSpan> NarrowingStep::run(std::size_t cursor, TokenSlice tokens, CharSlice source) const {
  if (members_.empty()) return std::nullopt;
  std::optional<TokenSpan> window = members_.front()->run(cursor, tokens, source);
  if (!window) return std::nullopt;
  for (std::size_t m = 1; m < members_.size(); ++m) {
    if (window->empty()) return std::nullopt;
    // The member sees only the window, so it can neither reach past its end
    // nor look at what lies before it.
    const TokenSlice inside = tokens.subspan(window->start, window->len());
    std::optional<TokenSpan> found;
    for (std::size_t offset = 0; offset < inside.size() && !found; ++offset) {
      found = members_[m]->run(offset, inside, source);
    }
    if (!found) return std::nullopt;
    window = TokenSpan(found->start + window->start, found->end + window->start);
  }
  return window;
}

}  // namespace corvel
