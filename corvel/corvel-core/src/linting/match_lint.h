#pragma once
// What the phrase and word rules share in turning a match into a lint:
// the span of some of its tokens and replacements in the case of the text
// they replace.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "corvel/core/document/token.h"
#include "corvel/core/linting/lint.h"
#include "corvel/core/span/span.h"

namespace corvel::match_lint {

/// The chars from the first token's start to the last token's end; the
/// tokens are never empty here, as every match holds one at least.
inline Span span_of(TokenSlice tokens) { return *tokens_span(tokens); }

/// The template in the case of the span's text.
inline Suggestion in_case_of(std::string_view template_text, Span span, CharSlice source) {
  return Suggestion::replacement_matching_case_str(template_text, span_content(span, source));
}

inline Lint make(Span span, LintKind kind, std::uint8_t priority, std::string message,
                 std::vector<Suggestion> suggestions) {
  Lint lint;
  lint.span = span;
  lint.lint_kind = kind;
  lint.priority = priority;
  lint.message = std::move(message);
  lint.suggestions = std::move(suggestions);
  return lint;
}

}  // namespace corvel::match_lint
