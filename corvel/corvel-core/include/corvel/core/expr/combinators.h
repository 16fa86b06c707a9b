#pragma once
// Combinators that put expressions together.

#include <memory>
#include <vector>

#include "corvel/core/expr/alternative_filter.h"
#include "corvel/core/expr/expr.h"

namespace corvel {

class ExprSequence;
class WordSet;

/// The first alternative (in list order) that matches, unchanged.
class FirstOf : public Expr {
public:
  explicit FirstOf(std::vector<ExprBox> alternatives);
  /// Tries only the alternatives whose start sets let the cursor's token
  /// through; the answer is `run_each_alternative`'s.
  std::optional<TokenSpan> run(std::size_t cursor, TokenSlice tokens, CharSlice source) const override;
  /// The first alternative's match, trying every one in turn (the plain
  /// form the filtered `run` must answer alike).
  std::optional<TokenSpan> run_each_alternative(std::size_t cursor, TokenSlice tokens, CharSlice source) const;
  /// The union of the alternatives'.
  StartSet start_set() const override;
  /// The union of the alternatives' needs.
  StartSet needs_set() const override;
  bool may_start_after_cursor() const override { return may_start_after_cursor_; }

private:
  std::vector<ExprBox> alternatives_;
  AlternativeFilter filter_;
  /// Asked once per match iterator: worked out once, at construction.
  bool may_start_after_cursor_;
};

/// Every alternative is run; the longest match wins, the later on a tie.
class LongestOf : public Expr {
public:
  explicit LongestOf(std::vector<ExprBox> alternatives)
      : alternatives_(std::move(alternatives)), filter_(alternatives_) {}
  /// Tries only the alternatives whose start sets let the cursor's token
  /// through; the answer is `run_each_alternative`'s.
  std::optional<TokenSpan> run(std::size_t cursor, TokenSlice tokens, CharSlice source) const override;
  /// The longest match, trying every alternative (the plain form the
  /// filtered `run` must answer alike).
  std::optional<TokenSpan> run_each_alternative(std::size_t cursor, TokenSlice tokens, CharSlice source) const;
  /// The union of the alternatives'.
  StartSet start_set() const override;
  /// The union of the alternatives' needs.
  StartSet needs_set() const override;

private:
  std::vector<ExprBox> alternatives_;
  AlternativeFilter filter_;
};

/// All must match at the cursor; the longest match, the earlier on a tie.
class AllMatch : public Expr {
public:
  explicit AllMatch(std::vector<ExprBox> exprs) : exprs_(std::move(exprs)) {}
  std::optional<TokenSpan> run(std::size_t cursor, TokenSlice tokens, CharSlice source) const override;
  /// The first expression's that is selective: each must match.
  StartSet start_set() const override;
  /// The first expression's needs that are known: each must match.
  StartSet needs_set() const override;

private:
  std::vector<ExprBox> exprs_;
};

/// The inner match, or the empty match at the cursor.
class Optional : public Expr {
public:
  explicit Optional(ExprBox inner) : inner_(std::move(inner)) {}
  std::optional<TokenSpan> run(std::size_t cursor, TokenSlice tokens, CharSlice source) const override;
  /// The inner one's, and empty.
  StartSet start_set() const override;

private:
  ExprBox inner_;
};

/// The inner expression as often as it matches, each time from where the
/// last match left off, at least `min` times. An empty inner match ends the
/// repetition successfully with what was gathered, whatever the count.
class Repeat : public Expr {
public:
  Repeat(ExprBox inner, std::size_t min) : inner_(std::move(inner)), min_(min) {}
  std::optional<TokenSpan> run(std::size_t cursor, TokenSlice tokens, CharSlice source) const override;
  /// The inner one's; empty too when no repetition is needed or the inner
  /// one may be empty (an empty inner match ends the repetition at once).
  StartSet start_set() const override;
  /// The inner one's needs when it must match at least once.
  StartSet needs_set() const override;

private:
  ExprBox inner_;
  std::size_t min_;
};

/// Skips n matches of a repetition's match iterator, exactly as n calls of
/// `next` would; returns how many of the n could not be taken (0 when all
/// were).
std::size_t repeat_matches_skip(MatchIter& matches, std::size_t n);

/// The one token at the cursor, when the inner expression does not match
/// there (an empty inner match counts as a match).
class Not : public Expr {
public:
  explicit Not(ExprBox inner) : inner_(std::move(inner)) {}
  std::optional<TokenSpan> run(std::size_t cursor, TokenSlice tokens, CharSlice source) const override;

private:
  ExprBox inner_;
};

/// Zero width, only at the slice's first word-like token (a word, decade,
/// number, e-mail address or host name; not a URL).
class AnchorStart : public Expr {
public:
  std::optional<TokenSpan> run(std::size_t cursor, TokenSlice tokens, CharSlice source) const override;
  // It matches at no other cursor, so whatever follows it starts there too.
  StartSet start_set() const override { return StartSet::of_opening(); }
};

/// Zero width, only at the slice's last token that is not white space.
class AnchorEnd : public Expr {
public:
  std::optional<TokenSpan> run(std::size_t cursor, TokenSlice tokens, CharSlice source) const override;
};

/// A shared handle on an expression used in several places; answers
/// exactly what the shared expression answers.
template <typename T>
class SharedExpr : public Expr {
public:
  explicit SharedExpr(std::shared_ptr<const T> shared) : shared_(std::move(shared)) {}
  std::optional<TokenSpan> run(std::size_t cursor, TokenSlice tokens, CharSlice source) const override {
    return shared_->run(cursor, tokens, source);
  }
  bool may_start_after_cursor() const override { return shared_->may_start_after_cursor(); }
  StartSet start_set() const override { return shared_->start_set(); }
  StartSet needs_set() const override { return shared_->needs_set(); }
  const std::shared_ptr<const T>& handle() const { return shared_; }

private:
  std::shared_ptr<const T> shared_;
};

using SharedSequence = SharedExpr<ExprSequence>;
using SharedWordSet = SharedExpr<WordSet>;
/// The reference step: a shared handle on any expression.
using ReferenceStep = SharedExpr<Expr>;

/// A list of exactly the two given expressions.
std::vector<ExprBox> alternatives_pair(ExprBox a, ExprBox b);

/// Boxes an expression value.
template <typename T>
ExprBox box(T&& expr) {
  return std::make_unique<std::decay_t<T>>(std::forward<T>(expr));
}

}  // namespace corvel
