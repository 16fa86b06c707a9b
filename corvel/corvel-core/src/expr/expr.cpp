#include "corvel/core/expr/expr.h"

#include "corvel/core/base/invariant.h"

namespace corvel {

std::unique_ptr<MatchIter> Expr::iter_matches(TokenSlice tokens, CharSlice source) const {
  return std::make_unique<MatchIter>(*this, tokens, source);
}

void ExprStep::cursor_failure() { invariant_failure("An expression was run beyond the end of its tokens."); }

void ExprStep::reach_failure() { invariant_failure("A step reached back before the start of its tokens."); }

StartSet Expr::needs_set() const {
  StartSet set = start_set();
  return set.is_selective() ? set : StartSet::anything();
}

std::optional<TokenSpan> MatchIter::next() {
  while (cursor_ < end_) {
    if (chosen_) {
      // The cursors left out could match nothing, so jumping to the next
      // chosen one is what trying each in turn would do.
      while (next_chosen_ < cursors_.size() && cursors_[next_chosen_] < cursor_) ++next_chosen_;
      if (next_chosen_ == cursors_.size() || cursors_[next_chosen_] >= end_) {
        cursor_ = end_;
        break;
      }
      cursor_ = cursors_[next_chosen_++];
    }
    std::size_t c = cursor_++;
    auto m = run_at(c);
    if (!m) continue;
    if (m->start > c && !may_start_later_) invariant_failure("An expression matched after its cursor.");
    if (m->start < last_end_) continue;
    last_end_ = m->end;
    // When no match starts after its cursor, every cursor inside this match
    // could only give a match that starts before its end, which would be
    // dropped: the scan goes on at its end. Without this a run of n tokens
    // that one repetition matches whole costs n runs of length n.
    if (!may_start_later_ && cursor_ < last_end_) cursor_ = last_end_;
    return m;
  }
  return std::nullopt;
}

std::size_t MatchIter::advance_by(std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    if (!next()) return n - i;
  }
  return 0;
}

std::optional<TokenSpan> MatchIter::nth(std::size_t n) {
  if (advance_by(n) != 0) return std::nullopt;
  return next();
}

std::vector<TokenSpan> collect_matches(std::unique_ptr<MatchIter> iter) {
  std::vector<TokenSpan> out;
  while (auto m = iter->next()) out.push_back(*m);
  return out;
}

}  // namespace corvel
