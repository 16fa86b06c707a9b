/*
 * Tries sequences in their stored order and reports the first that matches, along with the index
 * its pair carries. Both the plain run and the index lookup go through find(), so they follow the
 * same order of preference.
 */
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

// Runs the sequences afresh at cursor 0, where they see only the given tokens; a match need not
// cover all of them.
std::optional<std::size_t> IndexedFirstOf::index_of_match(TokenSlice matched, CharSlice source) const {
  if (auto found = find(0, matched, source)) return found->index;
  return std::nullopt;
}

namespace {

// What any of the sequences lets through: the union of one set of each.
template <StartSet (Expr::*Set)() const>
StartSet union_over(const std::vector<IndexedFirstOf::Pair>& pairs) {
  StartSet set = StartSet::none();
  for (const IndexedFirstOf::Pair& p : pairs) {
    set.unite((p.sequence.*Set)());
    // Once the union lets everything through, no further set can widen it.
    if (set.any) break;
  }
  return set;
}

}  // namespace

StartSet IndexedFirstOf::start_set() const { return union_over<&Expr::start_set>(pairs_); }
StartSet IndexedFirstOf::needs_set() const { return union_over<&Expr::needs_set>(pairs_); }

}  // namespace corvel
