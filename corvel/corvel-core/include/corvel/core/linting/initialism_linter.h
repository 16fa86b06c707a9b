#pragma once
// The linter that offers the expansions of an initialism.

#include <string_view>
#include <vector>

#include "corvel/core/base/inline_chars.h"
#include "corvel/core/linting/lint.h"

namespace corvel {

class InitialismLinter {
public:
  /// Splits each expansion phrase at single spaces into words.
  InitialismLinter(std::string_view initialism, std::span<const std::string_view> expansions);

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
