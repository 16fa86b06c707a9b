/*
 * Turns the text of a rule into a linter. The text is parsed, its expressions are compiled in
 * order into a table of names, and the entry called main becomes the pattern to match. Variables
 * set by let statements then supply the description, message, replacements, strategy and kind. The
 * first step that fails ends the work with its error, so a bad expression is reported ahead of a
 * missing variable. Once built, the linter turns a run of matched tokens into a lint with one
 * suggestion per replacement.
 */
#include "corvel/core/rulelang/rule_linter.h"

#include "corvel/core/linting/linter.h"
#include "corvel/core/rulelang/compile.h"
#include "corvel/core/rulelang/parser.h"

namespace corvel {

namespace {

using Kind = RuleLangErrorKind;

/// One required-or-optional text variable: the text, or the error.
Result<std::optional<std::string>, RuleLangError> text_var(const RuleLangAst& ast, std::string_view name,
                                                           bool required) {
  // Three outcomes: a text, success with an empty optional when an optional variable is absent, or
  // an error. A variable that is present but holds a list is an error even when it is optional.
  const RuleLangValue* value = rulelang_find_let(ast.statements(), name);
  if (value == nullptr) {
    if (required) return RuleLangError::of(Kind::ExpectedVariableUndefined);
    return std::optional<std::string>();
  }
  const auto* text = std::get_if<RuleLangValue::Str>(&value->value);
  if (text == nullptr) return RuleLangError::of(Kind::ExpectedDifferentVariableType);
  return std::optional<std::string>(text->text);
}

// Accepts a single string as a list of one. In a list each item must itself be a string, so a
// nested list is refused. An empty list passes and leads to lints without suggestions.
Result<std::vector<std::string>, RuleLangError> replacements_var(const RuleLangAst& ast) {
  const RuleLangValue* value = rulelang_find_let(ast.statements(), "becomes");
  if (value == nullptr) return RuleLangError::of(Kind::ExpectedVariableUndefined);
  if (const auto* text = std::get_if<RuleLangValue::Str>(&value->value)) return std::vector<std::string>{text->text};
  std::vector<std::string> out;
  for (const RuleLangValue& item : std::get<RuleLangValue::List>(value->value).items) {
    const auto* text = std::get_if<RuleLangValue::Str>(&item.value);
    if (text == nullptr) return RuleLangError::of(Kind::ExpectedDifferentVariableType);
    out.push_back(text->text);
  }
  return out;
}

}  // namespace

// Names are compared exactly, including case; "matchcase" gives nullopt, which
// rulelang_linter_from_text turns into an error.
std::optional<ReplacementStrategy> replacement_strategy_from_name(std::string_view name) {
  if (name == "MatchCase") return ReplacementStrategy::MatchCase;
  if (name == "Exact") return ReplacementStrategy::Exact;
  return std::nullopt;
}

RuleLangLinter::RuleLangLinter(std::string description, std::string message, std::vector<std::string> replacements,
                               std::shared_ptr<const Expr> main, SharedRuleLangAst source,
                               ReplacementStrategy strategy, LintKind kind)
    : description_(std::move(description)),
      message_(std::move(message)),
      replacements_(std::move(replacements)),
      main_(std::move(main)),
      source_(std::move(source)),
      strategy_(strategy),
      kind_(kind) {}

std::optional<Lint> RuleLangLinter::lint_from_match(TokenSlice matched, CharSlice source) const {
  // An empty match has no first or last token to take the span from.
  if (matched.empty()) return std::nullopt;
  Lint lint;
  // Covers everything from the first token's start to the last one's end, so the tokens must be in
  // text order: tokens at 3-7, 7-8 and 8-12 give 3-12.
  lint.span = Span(matched.front().span.start, matched.back().span.end);
  const CharSlice matched_chars = span_content(lint.span, source);
  for (const std::string& replacement : replacements_) {
    // MatchCase also needs the matched characters, to fit the replacement's letter case to them;
    // Exact inserts the text as the rule wrote it.
    if (strategy_ == ReplacementStrategy::MatchCase) {
      lint.suggestions.push_back(Suggestion::replacement_matching_case_str(replacement, matched_chars));
    } else {
      lint.suggestions.push_back(Suggestion::replace_with(chars_from_str(replacement)));
    }
  }
  lint.message = message_;
  lint.lint_kind = kind_;
  lint.priority = kRuleLangPriority;
  return lint;
}

// The surrounding context plays no part in these rules, so it is dropped.
std::optional<Lint> RuleLangLinter::lint_from_match_with_context(TokenSlice matched, CharSlice source,
                                                                 const std::optional<MatchContext>&) const {
  return lint_from_match(matched, source);
}

// Searches from the end, so the last let of a name wins, just as a later expression does. The
// returned pointer leads into `statements` and must not outlive them.
const RuleLangValue* rulelang_find_let(std::span<const RuleLangStmt> statements, std::string_view name) {
  for (auto it = statements.rbegin(); it != statements.rend(); ++it) {
    const auto* let = it->get_if<rulelang_stmt::Let>();
    if (let != nullptr && let->name == name) return &let->value;
  }
  return nullptr;
}

Result<std::unique_ptr<RuleLangLinter>, RuleLangError> rulelang_linter_from_text(std::string_view text) {
  auto parsed = rulelang_parse_text(text);
  if (!parsed) return parsed.failure();
  const SharedRuleLangAst ast = parsed.value();

  RuleLangRefTable table;
  // Text order matters: an expression is compiled with only the expressions above it in the table.
  // One that fails to compile fails the whole rule, even if main never uses it.
  for (const RuleLangStmt& stmt : ast->statements()) {
    const auto* expr = stmt.get_if<rulelang_stmt::Expr>();
    if (expr == nullptr) continue;
    auto compiled = rulelang_compile_node(expr->expr, table);
    if (!compiled) return compiled.failure();
    // Compiled against the table as it stood, so a name cannot refer to
    // itself; a later definition of a name replaces the earlier one.
    table[expr->name] = std::shared_ptr<const Expr>(std::move(compiled.value()));
  }
  const auto main = table.find("main");
  if (main == table.end()) return RuleLangError::of(Kind::ExpectedVariableUndefined);

  // Passing true makes absence an error, so a success always holds a filled optional. The
  // dereferences in the return statement rely on that for both description and message.
  auto description = text_var(*ast, "description", true);
  if (!description) return description.failure();
  auto message = text_var(*ast, "message", true);
  if (!message) return message.failure();
  auto replacements = replacements_var(*ast);
  if (!replacements) return replacements.failure();

  auto strategy_name = text_var(*ast, "strategy", false);
  if (!strategy_name) return strategy_name.failure();
  // The default applies only when the variable is absent. A name that is not recognised is an
  // error and does not fall back to it; `kind` below works the same way.
  ReplacementStrategy strategy = ReplacementStrategy::MatchCase;
  if (strategy_name.value()) {
    auto named = replacement_strategy_from_name(*strategy_name.value());
    if (!named) return RuleLangError::of(Kind::InvalidReplacementStrategy);
    strategy = *named;
  }

  auto kind_name = text_var(*ast, "kind", false);
  if (!kind_name) return kind_name.failure();
  LintKind kind = LintKind::Miscellaneous;
  if (kind_name.value()) {
    auto named = lint_kind_from_name(*kind_name.value());
    if (!named) return RuleLangError::of(Kind::InvalidLintKind);
    kind = *named;
  }

  return std::make_unique<RuleLangLinter>(std::move(*description.value()), std::move(*message.value()),
                                          std::move(replacements.value()), main->second, ast, strategy, kind);
}

}  // namespace corvel
