#include "linting/linter.h"

#include <array>

#include "base/invariant.h"
#include "document/sentence_iter.h"

namespace corvel {
namespace {

constexpr std::array<std::string_view, 20> kLintKindNames = {
    "Agreement",     "BoundaryError", "Capitalization", "Eggcorn",    "Enhancement", "Formatting", "Grammar",
    "Malapropism",   "Miscellaneous", "Nonstandard",    "Punctuation", "Readability", "Redundancy", "Regionalism",
    "Repetition",    "Spelling",      "Style",          "Typo",       "Usage",       "WordChoice",
};

template <typename Iter>
std::vector<Lint> lint_units(const ExprLinter& rule, Iter units, CharSlice source) {
  std::vector<Lint> out;
  while (auto unit = units.next()) {
    std::vector<Lint> found = collect_expr_linter_lints(rule, *unit, source);
    out.insert(out.end(), std::make_move_iterator(found.begin()), std::make_move_iterator(found.end()));
  }
  return out;
}

}  // namespace

std::string_view lint_kind_name(LintKind kind) { return kLintKindNames.at(static_cast<std::size_t>(kind)); }

std::optional<LintKind> lint_kind_from_name(std::string_view name) {
  for (std::size_t i = 0; i < kLintKindNames.size(); ++i) {
    if (kLintKindNames[i] == name) return static_cast<LintKind>(i);
  }
  return std::nullopt;
}

std::ostream& operator<<(std::ostream& out, LintKind kind) { return out << lint_kind_name(kind); }

std::vector<Lint> collect_expr_linter_lints(const ExprLinter& rule, TokenSlice unit, CharSlice source) {
  std::vector<Lint> out;
  std::size_t last_end = 0;
  for (std::size_t i = 0; i < unit.size(); ++i) {
    const std::optional<TokenSpan> match = rule.expr().run(i, unit, source);
    if (!match || match->start < last_end) continue;
    if (match->start > match->end || match->end > unit.size()) invariant_failure("Failed to get content for span.");
    last_end = match->end;
    const MatchContext context{unit.subspan(0, match->start), unit.subspan(match->end)};
    if (auto lint = rule.lint_from_match_with_context(unit.subspan(match->start, match->len()), source, context)) {
      out.push_back(std::move(*lint));
    }
  }
  return out;
}

std::vector<Lint> lint_expr_rule(const ExprLinter& rule, ExprUnit unit, const Document& document) {
  if (unit == ExprUnit::Sentence) return lint_units(rule, SentenceIter(document.tokens()), document.source());
  return lint_units(rule, ClauseIter(document.tokens()), document.source());
}

}  // namespace corvel
