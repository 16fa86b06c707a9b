/*
 * Maps lint kinds to their display names and back through one shared table, which also feeds the
 * stream output.
 */
#include "corvel/core/linting/linter.h"

#include <array>

namespace corvel {
namespace {

// A name's position is the numeric value of its kind, so value 0 reads `Agreement`. Reordering the
// enum without this table would make both lookups wrong with no error.
constexpr std::array<std::string_view, 20> kLintKindNames = {
    "Agreement",     "BoundaryError", "Capitalization", "Eggcorn",    "Enhancement", "Formatting", "Grammar",
    "Malapropism",   "Miscellaneous", "Nonstandard",    "Punctuation", "Readability", "Redundancy", "Regionalism",
    "Repetition",    "Spelling",      "Style",          "Typo",       "Usage",       "WordChoice",
};

}  // namespace

// `at` throws `std::out_of_range` for a value past the table.
std::string_view lint_kind_name(LintKind kind) { return kLintKindNames.at(static_cast<std::size_t>(kind)); }

std::optional<LintKind> lint_kind_from_name(std::string_view name) {
  for (std::size_t i = 0; i < kLintKindNames.size(); ++i) {
    if (kLintKindNames[i] == name) return static_cast<LintKind>(i);
  }
  return std::nullopt;
}

std::ostream& operator<<(std::ostream& out, LintKind kind) { return out << lint_kind_name(kind); }

}  // namespace corvel
