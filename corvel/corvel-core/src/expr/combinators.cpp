#include "corvel/core/expr/combinators.h"

#include <algorithm>

namespace corvel {

std::optional<TokenSpan> FirstOf::run(std::size_t c, TokenSlice tokens, CharSlice source) const {
  if (!filter_.active()) return run_each_alternative(c, tokens, source);
  // An alternative the token keeps out would fail there: leaving it out
  // leaves the first that matches first.
  const AlternativeFilter::Probe probe = filter_.probe(c, tokens, source);
  for (std::size_t n = 0; n < alternatives_.size(); ++n) {
    if (!filter_.admits(n, probe)) continue;
    if (auto m = alternatives_[n]->run(c, tokens, source)) return m;
  }
  return std::nullopt;
}

std::optional<TokenSpan> FirstOf::run_each_alternative(std::size_t c, TokenSlice tokens, CharSlice source) const {
  for (const auto& a : alternatives_) {
    if (auto m = a->run(c, tokens, source)) return m;
  }
  return std::nullopt;
}

namespace {

StartSet union_of(const std::vector<ExprBox>& alternatives) {
  StartSet set = StartSet::none();
  for (const ExprBox& a : alternatives) {
    set.unite(a->start_set());
    if (set.any) break;
  }
  return set;
}

StartSet needs_of_any(const std::vector<ExprBox>& alternatives) {
  StartSet set = StartSet::none();
  for (const ExprBox& a : alternatives) {
    set.unite(a->needs_set());
    if (set.any) break;
  }
  return set;
}

// Every one of `exprs` must match for a match: the needs of any of them.
StartSet needs_of_all(const std::vector<ExprBox>& exprs) {
  for (const ExprBox& e : exprs) {
    if (StartSet set = e->needs_set(); !set.any) return set;
  }
  return StartSet::anything();
}

}  // namespace

StartSet FirstOf::start_set() const { return union_of(alternatives_); }
StartSet LongestOf::start_set() const { return union_of(alternatives_); }
StartSet FirstOf::needs_set() const { return needs_of_any(alternatives_); }
StartSet LongestOf::needs_set() const { return needs_of_any(alternatives_); }
StartSet AllMatch::needs_set() const { return needs_of_all(exprs_); }

// The inner expression ran, and matched, at least once for the repetition
// to match; with no minimum it may have matched nothing.
StartSet Repeat::needs_set() const { return min_ > 0 ? inner_->needs_set() : StartSet::anything(); }

StartSet AllMatch::start_set() const {
  for (const ExprBox& e : exprs_) {
    if (StartSet set = e->start_set(); set.is_selective()) return set;
  }
  return StartSet::anything();
}

StartSet Optional::start_set() const {
  StartSet set = inner_->start_set();
  set.may_be_empty = true;
  return set;
}

StartSet Repeat::start_set() const {
  StartSet set = inner_->start_set();
  if (min_ == 0) set.may_be_empty = true;
  return set;
}

FirstOf::FirstOf(std::vector<ExprBox> alternatives)
    : alternatives_(std::move(alternatives)),
      filter_(alternatives_),
      may_start_after_cursor_(std::any_of(alternatives_.begin(), alternatives_.end(),
                                          [](const ExprBox& a) { return a->may_start_after_cursor(); })) {}

std::optional<TokenSpan> LongestOf::run(std::size_t c, TokenSlice tokens, CharSlice source) const {
  if (!filter_.active()) return run_each_alternative(c, tokens, source);
  // An alternative the token keeps out gives no match there, which never
  // wins nor ties.
  const AlternativeFilter::Probe probe = filter_.probe(c, tokens, source);
  std::optional<TokenSpan> best;
  for (std::size_t n = 0; n < alternatives_.size(); ++n) {
    if (!filter_.admits(n, probe)) continue;
    auto m = alternatives_[n]->run(c, tokens, source);
    if (m && (!best || m->len() >= best->len())) best = m;
  }
  return best;
}

std::optional<TokenSpan> LongestOf::run_each_alternative(std::size_t c, TokenSlice tokens, CharSlice source) const {
  std::optional<TokenSpan> best;
  for (const auto& a : alternatives_) {
    auto m = a->run(c, tokens, source);
    if (m && (!best || m->len() >= best->len())) best = m;
  }
  return best;
}

std::optional<TokenSpan> AllMatch::run(std::size_t c, TokenSlice tokens, CharSlice source) const {
  std::optional<TokenSpan> best;
  for (const auto& e : exprs_) {
    auto m = e->run(c, tokens, source);
    if (!m) return std::nullopt;
    if (!best || m->len() > best->len()) best = m;
  }
  return best;
}

std::optional<TokenSpan> Optional::run(std::size_t c, TokenSlice tokens, CharSlice source) const {
  if (auto m = inner_->run(c, tokens, source)) return m;
  return TokenSpan(c, c);
}

std::optional<TokenSpan> Repeat::run(std::size_t c, TokenSlice tokens, CharSlice source) const {
  TokenSpan window(c, c);
  std::size_t p = c;
  std::size_t count = 0;
  while (true) {
    auto r = inner_->run(p, tokens, source);
    if (!r) break;
    if (r->empty()) return window;
    window.start = std::min(window.start, r->start);
    window.end = std::max(window.end, r->end);
    ++count;
    p = r->start < p ? r->start : r->end;
  }
  if (count >= min_) return window;
  return std::nullopt;
}

std::size_t repeat_matches_skip(MatchIter& matches, std::size_t n) { return matches.advance_by(n); }

std::optional<TokenSpan> Not::run(std::size_t c, TokenSlice tokens, CharSlice source) const {
  if (inner_->run(c, tokens, source)) return std::nullopt;
  if (c < tokens.size()) return TokenSpan(c, c + 1);
  return std::nullopt;
}

// Only a word-like cursor can match, and it matches when no word-like token
// lies before it. Looking back from the cursor stops at the nearest earlier
// word-like token, so trying every cursor of a slice costs one pass over it
// in all, however long its runs of other tokens are.
std::optional<TokenSpan> AnchorStart::run(std::size_t c, TokenSlice tokens, CharSlice) const {
  if (c >= tokens.size() || !token_is_word_like(tokens[c])) return std::nullopt;
  for (std::size_t i = c; i-- > 0;) {
    if (token_is_word_like(tokens[i])) return std::nullopt;
  }
  return TokenSpan(c, c);
}

std::optional<TokenSpan> AnchorEnd::run(std::size_t c, TokenSlice tokens, CharSlice) const {
  for (std::size_t i = tokens.size(); i-- > 0;) {
    if (tokens[i].kind.is_whitespace()) continue;
    if (i == c) return TokenSpan(c, c);
    return std::nullopt;
  }
  return std::nullopt;
}

std::vector<ExprBox> alternatives_pair(ExprBox a, ExprBox b) {
  std::vector<ExprBox> out;
  out.push_back(std::move(a));
  out.push_back(std::move(b));
  return out;
}

}  // namespace corvel
