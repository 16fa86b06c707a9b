#pragma once
// The linter that offers the expansions of an initialism, one rule per
// initialism of the built-in map.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "corvel/core/base/inline_chars.h"
#include "corvel/core/expr/step.h"
#include "corvel/core/linting/expr_linter.h"
#include "corvel/core/linting/lint.h"

namespace corvel {

class LintGroup;

namespace embedded {
/// The initialism map: one line per rule, its name, the initialism and
/// each expansion, separated by tabs.
extern const std::string_view initialisms;
}  // namespace embedded

/// A chat-style initialism written as one word, with its expansions as
/// replacements of the whole word.
class InitialismLinter final : public ExprLinter {
public:
  /// Splits each expansion phrase into words (`split_expansions`).
  InitialismLinter(std::string_view initialism, std::span<const std::string_view> expansions);

  /// Each expansion split at every single space into words, chars kept as
  /// written: two spaces in a row give an empty word, nothing is trimmed.
  /// One word list per expansion, in order.
  static std::vector<std::vector<CharVec>> split_expansions(std::span<const std::string_view> expansions);
  /// The words joined with one space between them, none around them.
  static CharVec join_words(std::span<const CharVec> words);

  /// One suggestion per expansion: the first letter takes the ASCII case
  /// of the matched text's first char, the words joined by single spaces.
  void push_suggestions(CharSlice matched, std::vector<Suggestion>& out) const;

  const InlineChars& initialism() const { return initialism_; }
  const std::vector<std::vector<CharVec>>& expansions() const { return expansions_; }

  /// The one word, ASCII case aside.
  const Expr& expr() const override { return expr_; }
  std::optional<Lint> lint_from_match(TokenSlice matched, CharSlice source) const override;
  std::string description() const override { return "Expands an initialism."; }

  /// A group with one rule for each row of the built-in map, under the
  /// row's name, all on.
  static LintGroup add_all();

  static constexpr const char* message = "Try expanding this initialism.";

private:
  std::vector<std::vector<CharVec>> expansions_;
  InlineChars initialism_;
  WordStep expr_;
};

}  // namespace corvel
