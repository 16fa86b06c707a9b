#pragma once
// Whole-document rules and the names of lint kinds. Expression rules and
// their driver are in expr_linter.h.

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "corvel/core/document/document.h"
#include "corvel/core/linting/lint.h"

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

}  // namespace corvel
