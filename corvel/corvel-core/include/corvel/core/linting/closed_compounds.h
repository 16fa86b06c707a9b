#pragma once
// Compounds written as one word ("anybody") found written apart ("any
// body"), one rule per compound of the built-in map.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "corvel/core/expr/sequence.h"
#include "corvel/core/linting/expr_linter.h"
#include "corvel/core/linting/linter.h"

namespace corvel {

class LintGroup;

namespace embedded {
/// The closed-compound map: one line per rule, its name, the open form and
/// the closed form, separated by tabs.
extern const std::string_view closed_compounds;
}  // namespace embedded

/// The open form's words, any white space between them, joined into the
/// closed form in the case of the matched letters. Held as a whole-text
/// rule that searches clause by clause.
class ClosedCompoundLinter final : public Linter {
public:
  ClosedCompoundLinter(std::string_view open_form, std::string_view closed_form);

  std::vector<Lint> lint(const Document& document) override;
  std::string description() const override { return description_; }
  /// The open form's first word, as its phrase reads it: no match starts
  /// anywhere else.
  StartSet start_set() const override { return match_.expr().start_set(); }
  std::vector<Lint> lint_from(const Document& document, std::span<const std::uint32_t> starts) override;

private:
  class Match final : public ExprLinter {
  public:
    Match(std::string_view open_form, std::string_view closed_form, std::string message);
    const Expr& expr() const override { return expr_; }
    std::optional<Lint> lint_from_match_with_context(TokenSlice matched, CharSlice source,
                                                     const std::optional<MatchContext>& context) const override;

  private:
    std::string closed_;
    std::string message_;
    ExprSequence expr_;
  };

  // Whether the phrase matches from token i on (the cheap tests first).
  bool opens_match(const Document& document, std::size_t i) const;

  std::string description_;
  Match match_;
  // The open form's first word, A-Z made small: the phrase is tried only
  // at words of its length that begin with its first letter.
  CharVec first_word_;
};

namespace ClosedCompounds {
/// A group with one rule for each row of the built-in map, under the
/// row's name, all on.
LintGroup add_all();
}  // namespace ClosedCompounds

}  // namespace corvel
