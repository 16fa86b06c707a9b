#pragma once
// An expression whose first member decides whether there is a match at
// all, and whose later members choose the part of that match reported.

#include <vector>

#include "corvel/core/expr/expr.h"

namespace corvel {

/// Runs its first member at the cursor; that match is the window. Each
/// later member is then searched inside the window alone (the tokens of
/// the window as their own slice, at offsets 0 to its length minus one),
/// and its first match there becomes the next window. The last window is
/// the match. No match when the first member fails, when a window is empty
/// before a later member, or when a later member matches nowhere inside
/// its window. With no member at all there is no match.
class NarrowingStep : public Expr {
public:
  explicit NarrowingStep(std::vector<ExprBox> members) : members_(std::move(members)) {}
  std::optional<TokenSpan> run(std::size_t cursor, TokenSlice tokens, CharSlice source) const override;
  bool may_start_after_cursor() const override { return true; }
  /// The first member's: it alone runs at the cursor.
  StartSet start_set() const override;
  /// The needs of a member whose needs are known: every member must match
  /// inside the first one's window.
  StartSet needs_set() const override;

private:
  std::vector<ExprBox> members_;
};

}  // namespace corvel
