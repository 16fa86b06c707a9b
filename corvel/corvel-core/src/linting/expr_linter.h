#pragma once
// Rules given by an expression and a function from one match to a lint,
// and how such a rule is driven over a chunk of tokens.

#include <optional>
#include <vector>

#include "expr/expr.h"
#include "linting/lint.h"

namespace corvel {

/// The tokens before and after a match, within the searched slice.
struct MatchContext {
  TokenSlice before;
  TokenSlice after;
};

class ExprLinter {
public:
  virtual ~ExprLinter() = default;
  /// The rule's expression.
  virtual const Expr& expr() const = 0;
  /// A lint for the matched tokens, or none. Rules implement this or the
  /// form with context; each answers through the other by default.
  virtual std::optional<Lint> lint_from_match(TokenSlice matched, CharSlice source) const {
    return lint_from_match_with_context(matched, source, MatchContext{});
  }
  virtual std::optional<Lint> lint_from_match_with_context(TokenSlice matched, CharSlice source,
                                                           const MatchContext&) const {
    return lint_from_match(matched, source);
  }

  /// Runs the rule over one chunk: every reported match in order, the
  /// lints' spans made relative to the chunk's first char.
  std::vector<Lint> lint_chunk(TokenSlice chunk, CharSlice source, std::size_t chunk_start,
                               std::unique_ptr<MatchIter> matches) const;
};

/// References to the word tokens of a slice, in order.
std::vector<const Token*> collect_word_tokens(TokenSlice tokens);
/// The chars of each word token, in order.
std::vector<CharSlice> word_token_contents(TokenSlice tokens, CharSlice source);
/// The chars of each span, in order.
std::vector<CharSlice> span_contents(std::span<const Span> spans, CharSlice source);

}  // namespace corvel
