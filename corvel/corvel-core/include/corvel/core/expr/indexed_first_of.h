#pragma once
// An ordered list of sequences, each paired with a token index that the
// owning rule reads back: as an expression, the first sequence that
// matches.

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

#include "corvel/core/expr/sequence.h"

namespace corvel {

class IndexedFirstOf : public Expr {
public:
  /// One sequence and the index that names a token of its match.
  struct Pair {
    ExprSequence sequence;
    std::size_t index;
  };
  /// Which pair matched, and where.
  struct Found {
    TokenSpan span;
    std::size_t index;
  };

  explicit IndexedFirstOf(std::vector<Pair> pairs);

  /// The match of the first pair, in list order, whose sequence matches at
  /// the cursor; none when none does.
  std::optional<TokenSpan> run(std::size_t cursor, TokenSlice tokens, CharSlice source) const override;
  /// The same search, also giving that pair's index.
  std::optional<Found> find(std::size_t cursor, TokenSlice tokens, CharSlice source) const;
  /// The index of the first pair whose sequence matches the matched tokens
  /// from their first token; none when none does (a rule reads its pair
  /// back this way from the tokens it is handed).
  std::optional<std::size_t> index_of_match(TokenSlice matched, CharSlice source) const;

  /// The union of the sequences'.
  StartSet start_set() const override;
  StartSet needs_set() const override;
  bool may_start_after_cursor() const override { return may_start_after_cursor_; }

  const std::vector<Pair>& pairs() const { return pairs_; }

private:
  std::vector<Pair> pairs_;
  bool may_start_after_cursor_;
};

}  // namespace corvel
