#pragma once
// The two faces of a rule: a `Linter` looks at a whole document; an
// expression rule is run unit by unit (clauses or sentences) and turns
// each kept match into at most one finding.

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "document/document.h"
#include "linting/expr_linter.h"

namespace corvel {

/// The kind's name as users see it ("WordChoice").
std::string_view lint_kind_name(LintKind kind);
/// The kind whose name is exactly `name` (case-sensitive); none otherwise.
std::optional<LintKind> lint_kind_from_name(std::string_view name);
std::ostream& operator<<(std::ostream& out, LintKind kind);

class Linter {
public:
  virtual ~Linter() = default;
  /// Every finding of the rule in the document. May update the rule's own
  /// state (a cache), so one thread at a time.
  virtual std::vector<Lint> lint(const Document& document) = 0;
  /// What the rule checks; the same text on every call.
  virtual std::string description() const = 0;
};

/// The units an expression rule runs over; matches never cross a unit.
enum class ExprUnit : std::uint8_t { Chunk, Sentence };

/// The rule's findings in one unit: the expression is tried at every
/// index; a match that starts before the end of the last kept one is
/// dropped. Findings keep document positions and match order.
std::vector<Lint> collect_expr_linter_lints(const ExprLinter& rule, TokenSlice unit, CharSlice source);

/// The rule over a whole document: its units in order, each unit's
/// findings in match order; nothing sorted, merged or removed.
std::vector<Lint> lint_expr_rule(const ExprLinter& rule, ExprUnit unit, const Document& document);

}  // namespace corvel
