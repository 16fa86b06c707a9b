#pragma once
// Cuts a token slice into consecutive runs, each ending with (and
// including) its terminating token; together the runs cover the slice.

#include <cstddef>
#include <optional>

#include "corvel/core/document/token.h"

namespace corvel {

/// A period, exclamation or question mark, or a paragraph break. Inline:
/// every walk over sentences or clauses asks it of each token.
inline bool token_is_sentence_end_or_break(const Token& token) {
  const TokenKind& kind = token.kind;
  return kind.tag == TokenTag::ParagraphBreak || kind.is_punct(PunctKind::Period) ||
         kind.is_punct(PunctKind::Exclamation) || kind.is_punct(PunctKind::QuestionMark);
}
/// A sentence end, or a colon, comma or quotation mark.
inline bool token_is_clause_end(const Token& token) {
  const TokenKind& kind = token.kind;
  return token_is_sentence_end_or_break(token) || kind.is_punct(PunctKind::Colon) ||
         kind.is_punct(PunctKind::Comma) || kind.is_punct(PunctKind::Quote);
}

/// Runs of a slice cut after each token for which `is_end` holds.
template <bool (*is_end)(const Token&)>
class RunIter {
public:
  explicit RunIter(TokenSlice tokens) : tokens_(tokens) {}

  /// The next run, or none once the slice is used up.
  std::optional<TokenSlice> next() {
    if (pos_ >= tokens_.size()) return std::nullopt;
    std::size_t start = pos_;
    while (pos_ < tokens_.size()) {
      bool end = is_end(tokens_[pos_]);
      ++pos_;
      if (end) break;
    }
    return tokens_.subspan(start, pos_ - start);
  }
  /// Skips n runs; returns how many could not be skipped.
  std::size_t advance_by(std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
      if (!next()) return n - i;
    }
    return 0;
  }
  /// The n-th run from here (0 is the next one).
  std::optional<TokenSlice> nth(std::size_t n) {
    if (advance_by(n) != 0) return std::nullopt;
    return next();
  }

private:
  TokenSlice tokens_;
  std::size_t pos_ = 0;
};

using SentenceIter = RunIter<token_is_sentence_end_or_break>;
using ClauseIter = RunIter<token_is_clause_end>;

}  // namespace corvel
