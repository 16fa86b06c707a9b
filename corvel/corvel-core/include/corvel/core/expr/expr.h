#pragma once
// Expressions over tokens: tried at a cursor of a token slice, each either
// fails or reports the span of tokens it matched. Expressions are built
// once and then only read; `run` keeps no state.

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "corvel/core/document/token.h"
#include "corvel/core/expr/start_set.h"

namespace corvel {

class MatchIter;

/// Everything that can be matched at a cursor.
class Expr {
public:
  virtual ~Expr() = default;
  /// The match at `cursor` (0 <= cursor <= tokens.size()), as token
  /// indices of `tokens`; none when nothing matches there. A match starts
  /// at or before its cursor (it may reach back), unless
  /// `may_start_after_cursor` says otherwise.
  virtual std::optional<TokenSpan> run(std::size_t cursor, TokenSlice tokens, CharSlice source) const = 0;
  /// Whether a match may start after its cursor: an expression that reports
  /// only a part of what it looked at (a narrowing step), or one that may
  /// answer with such an expression's match.
  virtual bool may_start_after_cursor() const { return false; }
  /// What the token at the cursor must be for a match there; unknown
  /// (every cursor) unless the expression says. Worked out from the
  /// expression's own parts, so it holds for any text.
  virtual StartSet start_set() const { return StartSet::anything(); }
  /// What some token of the searched slice must be for the expression to
  /// match at any cursor of it: a slice with no such token cannot match.
  /// Any selective start set says so of the token at the cursor; an
  /// expression that holds a known step somewhere further in says more.
  virtual StartSet needs_set() const;
  /// The non-overlapping matches over `tokens`, left to right, lazily.
  std::unique_ptr<MatchIter> iter_matches(TokenSlice tokens, CharSlice source) const;
};

using ExprBox = std::unique_ptr<Expr>;

/// A leaf of an expression, given the tokens from the cursor onward. It
/// answers a token count: n >= 0 matches [c, c + n); n < 0 matches the
/// |n| tokens before the cursor.
class ExprStep : public Expr {
public:
  virtual std::optional<std::ptrdiff_t> step(TokenSlice from_cursor, CharSlice source) const = 0;
  std::optional<TokenSpan> run(std::size_t cursor, TokenSlice tokens, CharSlice source) const final {
    return run_step(cursor, tokens, source);
  }
  /// What `run` answers, for a caller that knows it holds a step: inline,
  /// so a sequence's steps, most of them one token each, cost one call.
  std::optional<TokenSpan> run_step(std::size_t cursor, TokenSlice tokens, CharSlice source) const {
    if (cursor > tokens.size()) cursor_failure();
    auto n = step(tokens.subspan(cursor), source);
    if (!n) return std::nullopt;
    if (*n >= 0) return TokenSpan(cursor, cursor + static_cast<std::size_t>(*n));
    const auto back = static_cast<std::size_t>(-*n);
    if (back > cursor) reach_failure();
    return TokenSpan(cursor - back, cursor);
  }

private:
  [[noreturn]] static void cursor_failure();
  [[noreturn]] static void reach_failure();
};

/// Iterates the matches of one expression over one slice: cursors are
/// tried in order; a match that starts before the end of the last one
/// returned is dropped (the earlier match wins). When the expression's
/// matches never start after their cursor, the cursors inside a returned
/// match are not tried, since their matches could only be dropped, so the
/// work stays linear in the tokens; such an expression whose match starts
/// after its cursor breaks an invariant. Otherwise every cursor is tried.
class MatchIter {
public:
  MatchIter(const Expr& expr, TokenSlice tokens, CharSlice source)
      : expr_(&expr),
        tokens_(tokens),
        source_(source),
        may_start_later_(expr.may_start_after_cursor()),
        end_(tokens.size()) {}
  /// Tries only the given cursors (ascending, each below the slice's
  /// size): for an expression whose start set keeps out every other one,
  /// the same matches as trying them all. The list is only read, and must
  /// outlive the iterator: a driver keeps its lists of cursors from chunk
  /// to chunk, which a copy per search would undo.
  MatchIter(const Expr& expr, TokenSlice tokens, CharSlice source, std::span<const std::uint32_t> cursors)
      : MatchIter(expr, tokens, source) {
    cursors_ = cursors;
    chosen_ = true;
  }
  virtual ~MatchIter() = default;

  std::optional<TokenSpan> next();
  /// (0, cursors not yet tried).
  std::pair<std::size_t, std::size_t> size_hint() const { return {0, cursor_ < end_ ? end_ - cursor_ : 0}; }
  /// Skips n matches; returns how many of them could not be taken.
  std::size_t advance_by(std::size_t n);
  std::optional<TokenSpan> nth(std::size_t n);

protected:
  /// How the expression is run at one position.
  virtual std::optional<TokenSpan> run_at(std::size_t cursor) const {
    return expr_->run(cursor, tokens_, source_);
  }
  const Expr* expr_;
  TokenSlice tokens_;
  CharSlice source_;

private:
  bool may_start_later_;
  std::size_t last_end_ = 0;
  std::size_t cursor_ = 0;
  std::size_t end_;
  bool chosen_ = false;
  std::span<const std::uint32_t> cursors_;
  std::size_t next_chosen_ = 0;
};

/// Drains a match iterator into a list, in order.
std::vector<TokenSpan> collect_matches(std::unique_ptr<MatchIter> iter);

}  // namespace corvel
