#pragma once
// The expression rule that one rule-language text becomes: its matching
// expression, message, description, kind and replacements.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "corvel/core/base/result.h"
#include "corvel/core/linting/expr_linter.h"
#include "corvel/core/rulelang/error.h"
#include "corvel/core/rulelang/statement.h"

namespace corvel {

/// How a replacement takes the letter case of the matched text: letter by
/// letter (`MatchCase`, the default), or not at all (`Exact`). Rule texts
/// name them "MatchCase" and "Exact", spelled and cased exactly so.
enum class ReplacementStrategy : std::uint8_t { MatchCase = 0, Exact = 1 };

/// The strategy a rule text names, or none for any other text.
std::optional<ReplacementStrategy> replacement_strategy_from_name(std::string_view name);

/// Every priority of a rule built from a rule text.
inline constexpr std::uint8_t kRuleLangPriority = 31;

/// An expression rule built from one rule text. Immutable once built; it
/// shares its compiled expression with nothing outside its own text, so it
/// stays with the thread that built it.
class RuleLangLinter : public ExprLinter {
public:
  RuleLangLinter(std::string description, std::string message, std::vector<std::string> replacements,
                 std::shared_ptr<const Expr> main, SharedRuleLangAst source, ReplacementStrategy strategy,
                 LintKind kind);

  const Expr& expr() const override { return *main_; }
  /// The rule's lint for one match: none for a match of no token; else
  /// over the chars from the first matched token's start to the last one's
  /// end, with the rule's message and kind, priority 31, and one
  /// replacement suggestion per replacement text in order (case carried
  /// over letter by letter under `MatchCase`, the text as written under
  /// `Exact`).
  std::optional<Lint> lint_from_match(TokenSlice matched, CharSlice source) const override;
  /// The same as `lint_from_match`; the context is not looked at.
  std::optional<Lint> lint_from_match_with_context(TokenSlice matched, CharSlice source,
                                                   const std::optional<MatchContext>&) const override;
  std::string description() const override { return description_; }

  const std::string& message() const { return message_; }
  const std::vector<std::string>& replacements() const { return replacements_; }
  ReplacementStrategy strategy() const { return strategy_; }
  LintKind kind() const { return kind_; }
  /// The whole parsed text, its examples included.
  const RuleLangAst& source() const { return *source_; }

private:
  std::string description_;
  std::string message_;
  std::vector<std::string> replacements_;
  std::shared_ptr<const Expr> main_;
  SharedRuleLangAst source_;
  ReplacementStrategy strategy_;
  LintKind kind_;
};

/// The value of the last `let` statement whose variable name equals `name`
/// byte for byte, or null; earlier `let`s of the name are ignored.
const RuleLangValue* rulelang_find_let(std::span<const RuleLangStmt> statements, std::string_view name);
/// The rule builder's name for `rulelang_find_let`.
inline const RuleLangValue* rulelang_find_var(std::span<const RuleLangStmt> statements, std::string_view name) {
  return rulelang_find_let(statements, name);
}

/// Builds the rule of a rule text, checking in this order and returning
/// the first failure: the parse (through the parse cache); each `expr`
/// compiled in text order against the expressions named before it (a
/// later `expr` of a name replaces the earlier one); `main` defined
/// (`ExpectedVariableUndefined`); `description`, then `message`, each one
/// text (missing: `ExpectedVariableUndefined`, a list:
/// `ExpectedDifferentVariableType`); `becomes`, a text or a list of texts
/// (missing: `ExpectedVariableUndefined`); `strategy`, if set, one text
/// naming a strategy (`ExpectedDifferentVariableType`,
/// `InvalidReplacementStrategy`); `kind`, if set, one text naming a lint
/// kind (`ExpectedDifferentVariableType`, `InvalidLintKind`). Defaults:
/// `MatchCase`, `Miscellaneous`. Other variables are ignored.
Result<std::unique_ptr<RuleLangLinter>, RuleLangError> rulelang_linter_from_text(std::string_view text);

}  // namespace corvel
