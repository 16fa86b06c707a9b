#pragma once
// An expression that picks its alternatives by the exact text of the word
// at the cursor, for rules with many patterns that each start with a known
// word.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "corvel/core/base/inline_chars.h"
#include "corvel/core/expr/combinators.h"
#include "corvel/core/expr/sequence.h"

namespace corvel {

/// Expressions registered under words. At a cursor on a word token it
/// looks up the token's text exactly as written (no case folding, no
/// apostrophe folding) and answers with the first expression registered
/// under it that matches there, in registration order. A cursor on
/// anything but a word, past the end, or on an unregistered word gives no
/// match: a rule that wants "that" and "That" registers both. Filled while
/// its rule is built, read-only afterwards.
class WordExprGroup : public Expr {
public:
  WordExprGroup();

  /// Registers the sequence under the word, after any registered before.
  void add_sequence(std::string_view word, ExprSequence sequence);
  /// The same for a shared sequence.
  void add_shared(std::string_view word, SharedSequence sequence);

  std::optional<TokenSpan> run(std::size_t cursor, TokenSlice tokens, CharSlice source) const override;
  /// The registered words.
  StartSet start_set() const override;

private:
  void add(std::string_view word, ExprBox expr);

  struct KeyHash {
    std::uint64_t seed;
    std::size_t operator()(const InlineChars& key) const;
  };
  std::unordered_map<InlineChars, std::vector<ExprBox>, KeyHash> by_word_;
};

}  // namespace corvel
