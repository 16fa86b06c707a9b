#pragma once
// The linter that offers the expansions of an initialism.

#include <string_view>
#include <vector>

#include "corvel/core/base/inline_chars.h"
#include "corvel/core/linting/lint.h"

namespace corvel {

class InitialismLinter {
public:
  /// Splits each expansion phrase into words (`split_expansions`).
  InitialismLinter(std::string_view initialism, std::span<const std::string_view> expansions);

  /// Each expansion split at every single space into words, A-Z made
  /// small: two spaces in a row give an empty word, nothing is trimmed.
  /// One word list per expansion, in order.
  static std::vector<std::vector<CharVec>> split_expansions(std::span<const std::string_view> expansions);
  /// The words joined with one space between them, none around them.
  static CharVec join_words(std::span<const CharVec> words);

  /// One suggestion per expansion: the first letter takes the ASCII case
  /// of the matched text's first char, the words joined by single spaces.
  void push_suggestions(CharSlice matched, std::vector<Suggestion>& out) const;

  const InlineChars& initialism() const { return initialism_; }
  const std::vector<std::vector<CharVec>>& expansions() const { return expansions_; }

  static constexpr const char* message = "Try expanding this initialism.";

private:
  std::vector<std::vector<CharVec>> expansions_;
  InlineChars initialism_;
  bool flag_ = false;
};

}  // namespace corvel
