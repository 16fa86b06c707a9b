#pragma once
// Wrong phrases replaced by right ones ("further adieu" by "further
// ado"), one rule per row of the built-in map, each with its own message,
// description and kind.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "corvel/core/expr/combinators.h"
#include "corvel/core/linting/expr_linter.h"
#include "corvel/core/rule_support/lookups.h"

namespace corvel {

class LintGroup;

using PhrasePair = rule_support::PhrasePairCorrections::Pair;
using PhraseSet = rule_support::PhrasePairCorrections::Set;

namespace embedded {
/// The phrase-pair map: blocks of tab-separated lines, each block opened
/// by "rule NAME" and holding "kind", "message", "description", then
/// "pair WRONG RIGHT" lines or "set" lines whose wrong and right phrases
/// stand apart by a lone ">".
extern const std::string_view phrase_pairs;
}  // namespace embedded

/// One row: the longest of its wrong phrases at a position, replaced by the
/// right phrases of every pair and set whose wrong phrase is exactly the
/// matched text (ASCII capitals aside), in the case of the matched text.
class PhraseCorrectionLinter final : public ExprLinter {
public:
  /// The lists are borrowed and must outlive the rule; no kind gives
  /// `Miscellaneous`.
  static PhraseCorrectionLinter from_pairs(std::span<const PhrasePair> pairs, std::string message,
                                           std::string description, std::optional<LintKind> kind);
  static PhraseCorrectionLinter from_sets(std::span<const PhraseSet> sets, std::string message,
                                          std::string description, std::optional<LintKind> kind);

  const Expr& expr() const override { return expr_; }
  std::optional<Lint> lint_from_match(TokenSlice matched, CharSlice source) const override;
  std::string description() const override { return description_; }

  /// The longest of the wrong phrases at a cursor, the later one on a tie,
  /// as a longest-of over all of them finds it; only the phrases that can
  /// start at the cursor's word are run. A map's common first words ("a",
  /// "to") reach rules of many phrases, and running each phrase there is
  /// what a check of a long text would spend its time on.
  class WrongPhrases final : public Expr {
  public:
    explicit WrongPhrases(std::vector<ExprBox> alternatives);
    std::optional<TokenSpan> run(std::size_t cursor, TokenSlice tokens, CharSlice source) const override;
    /// The union of the phrases'.
    StartSet start_set() const override;
    StartSet needs_set() const override;

  private:
    std::vector<ExprBox> alternatives_;
    // By the start key of the one word a phrase can start at, the phrases
    // in order; the phrases whose start is not such a word are tried
    // everywhere.
    std::unordered_map<std::u32string, std::vector<std::uint32_t>> by_first_word_;
    std::vector<std::uint32_t> everywhere_;
  };

private:
  PhraseCorrectionLinter(std::span<const PhrasePair> pairs,
                         std::span<const PhraseSet> sets, std::string message,
                         std::string description, std::optional<LintKind> kind);

  std::string description_;
  WrongPhrases expr_;
  std::string message_;
  std::span<const PhrasePair> pairs_;
  std::span<const PhraseSet> sets_;
  LintKind kind_;
};

namespace PhrasePairCorrections {
/// A group with one rule for each row of the built-in map, under the
/// row's name, all on.
LintGroup add_all();
}  // namespace PhrasePairCorrections

}  // namespace corvel
