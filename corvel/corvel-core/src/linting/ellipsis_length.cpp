/*
 * Flags a token made of periods whose count is not three and offers "..." in its place. A run of
 * five dots gets one finding over the whole token.
 */
#include "corvel/core/linting/ellipsis_length.h"

#include <algorithm>

namespace corvel {

std::string EllipsisLength::description() const {
  return "Make sure you have the correct number of dots in your ellipsis.";
}

std::vector<Lint> EllipsisLength::lint(const Document& document) {
  std::vector<Lint> out;
  for (const Token& token : document.tokens()) {
    if (!token.kind.is_punct(PunctKind::Ellipsis)) continue;
    // `std::all_of` answers true for an empty range, so without the empty test a token with no
    // chars would be flagged.
    const CharSlice text = document.token_chars(token);
    // "…" is one char and right as it stands; the rest are condensed runs
    // of periods.
    if (text.size() == 3 || text.empty() || !std::all_of(text.begin(), text.end(), [](Char c) { return c == U'.'; }))
      continue;
    Lint lint;
    lint.span = token.span;
    lint.lint_kind = LintKind::Formatting;
    lint.priority = 31;
    lint.suggestions.push_back(Suggestion::replace_with({U'.', U'.', U'.'}));
    lint.message = "Horizontal ellipsis must have 3 dots.";
    out.push_back(std::move(lint));
  }
  return out;
}

}  // namespace corvel
