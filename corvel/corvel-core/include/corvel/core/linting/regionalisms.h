#pragma once
// Words of one English dialect that the document's dialect does not use.

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "corvel/core/linting/expr_linter.h"
#include "corvel/core/linting/rule_start_index.h"
#include "corvel/core/rule_support/lookups.h"

namespace corvel {

/// `Regionalisms`: a word or two-word phrase of the rule's table that the
/// dialect it checks for does not list ("lorry" in American English), with
/// the words of the same meaning that the dialect does use. Searched clause
/// by clause; the first row of the table that matches at a place wins.
class Regionalisms final : public Linter {
public:
  explicit Regionalisms(Dialect dialect);
  ~Regionalisms() override;
  /// The findings of every clause in text order, unmerged.
  std::vector<Lint> lint(const Document& document) override;
  /// Where a match can start: a row's first word (the expression's own
  /// start set), so that a group finds the rule's places in its one walk
  /// over the tokens.
  StartSet start_set() const override;
  /// The findings of `lint`, given the tokens of the document its start set
  /// lets through: the same clauses are searched at the same cursors.
  std::vector<Lint> lint_from(const Document& document, std::span<const std::uint32_t> starts) override;
  std::string description() const override;

  /// The built-in table, in its order (the order of matching and of
  /// suggestions).
  static std::span<const rule_support::Regionalisms::Row> table();

private:
  class Match;
  std::unique_ptr<const Match> match_;
  // Where in a clause a row's first word stands: the rule's phrases are
  // tried only there, not at every token.
  std::unique_ptr<const RuleStartIndex> starts_;
};

}  // namespace corvel
