#pragma once
// Rules made from the place-name table: one rule per group of fixed proper
// nouns (countries, capitals, seas, holidays, universities ...), each
// flagging its phrases written in another letter case.

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "corvel/core/base/result.h"
#include "corvel/core/document/document.h"
#include "corvel/core/expr/sequence.h"
#include "corvel/core/linting/expr_linter.h"
#include "corvel/core/linting/lint_group.h"

namespace corvel {

namespace embedded {
/// The place-name table: a JSON object from group name to its record.
extern const std::string_view place_names;
}  // namespace embedded

/// One group of the place-name table.
struct RuleEntry {
  /// The group's phrases, each written as it is capitalized.
  std::vector<std::string> canonical;
  /// What the group covers; the rule's description and message.
  std::string description;
};

/// One named group of the table.
struct PlaceNameGroup {
  std::string name;
  RuleEntry entry;
};

/// Reads a place-name table: one JSON object whose members are groups,
/// each an object with "canonical" (a list of strings) and "description"
/// (a string), in either order, other members skipped, or an array of
/// exactly those two in that order. A missing or repeated field, a wrong
/// type, a wrong number of elements or anything but white space after the
/// object is an error naming what was expected; a group name given twice
/// keeps the later group. Groups come in the order of their first
/// appearance.
Result<std::vector<PlaceNameGroup>> read_place_name_table(std::string_view text);

/// A phrase expression that tries its phrases at a cursor in list order and
/// answers the first match. Only phrases whose first word is the cursor's
/// word (ASCII case ignored) are tried, so a cursor costs a look-up rather
/// than one try per phrase; the answer is the same.
class PhraseListExpr final : public Expr {
public:
  struct Phrase {
    Document document;
    ExprSequence expr;
  };
  explicit PhraseListExpr(std::vector<Phrase> phrases);
  std::optional<TokenSpan> run(std::size_t cursor, TokenSlice tokens, CharSlice source) const override;
  /// The phrases' first words.
  StartSet start_set() const override;
  /// The first phrase (list order) that matches from the slice's first
  /// token; null when none does.
  const Phrase* first_match(TokenSlice tokens, CharSlice source) const;

private:
  /// The phrases to try at a word, in list order.
  const std::vector<std::size_t>* candidates(const Token& token, CharSlice source) const;
  std::vector<Phrase> phrases_;
  std::unordered_map<std::string, std::vector<std::size_t>> by_first_word_;
};

class ProperNounCapitalizationLinter final : public ExprLinter {
public:
  /// A rule over the phrases (each lexed and refined, no dictionary) with
  /// the group's description. A phrase with a token that a fixed phrase
  /// cannot express is a broken invariant of the built-in table.
  ProperNounCapitalizationLinter(const std::vector<std::string>& phrases, std::string description);

  const Expr& expr() const override { return expr_; }
  /// No lint when the matched words read exactly as the first matching
  /// phrase writes them; otherwise one lint over the match, the group's
  /// description as its message, suggesting the phrase as written.
  std::optional<Lint> lint_from_match(TokenSlice matched, CharSlice source) const override;
  std::string description() const override { return description_; }

  /// One rule per group of the built-in table, each under its group's name
  /// and on. The table is built-in data: a failure to read it is a broken
  /// invariant ("called `Result::unwrap()` on an `Err` value: " and the
  /// reader's error).
  static LintGroup group_from_table();
  /// The same from a given table text; fails with the reader's error.
  static Result<LintGroup> group_from_table_text(std::string_view text);

private:
  PhraseListExpr expr_;
  std::string description_;
};

}  // namespace corvel
