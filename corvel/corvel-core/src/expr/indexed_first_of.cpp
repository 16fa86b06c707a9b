#include "corvel/core/expr/indexed_first_of.h"

#include <algorithm>

namespace corvel {

IndexedFirstOf::IndexedFirstOf(std::vector<Pair> pairs)
    : pairs_(std::move(pairs)),
      may_start_after_cursor_(std::any_of(pairs_.begin(), pairs_.end(),
                                          [](const Pair& p) { return p.sequence.may_start_after_cursor(); })) {}

std::optional<IndexedFirstOf::Found> IndexedFirstOf::find(std::size_t cursor, TokenSlice tokens,
                                                          CharSlice source) const {
  for (const Pair& p : pairs_) {
    if (auto m = p.sequence.run(cursor, tokens, source)) return Found{*m, p.index};
  }
  return std::nullopt;
}

std::optional<TokenSpan> IndexedFirstOf::run(std::size_t cursor, TokenSlice tokens, CharSlice source) const {
  if (auto found = find(cursor, tokens, source)) return found->span;
  return std::nullopt;
}

std::optional<std::size_t> IndexedFirstOf::index_of_match(TokenSlice matched, CharSlice source) const {
  if (auto found = find(0, matched, source)) return found->index;
  return std::nullopt;
}

StartSet IndexedFirstOf::start_set() const {
  StartSet set = StartSet::none();
  for (const Pair& p : pairs_) {
    set.unite(p.sequence.start_set());
    if (set.any) break;
  }
  return set;
}

StartSet IndexedFirstOf::needs_set() const {
  StartSet set = StartSet::none();
  for (const Pair& p : pairs_) {
    set.unite(p.sequence.needs_set());
    if (set.any) break;
  }
  return set;
}

}  // namespace corvel
