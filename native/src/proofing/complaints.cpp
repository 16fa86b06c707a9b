/*
 * Turns the engine's lints into complaints that stand without the document. Each suggestion is
 * first made into the full text that replaces the flagged span, then has its case fitted to that
 * span. The lints must come from the document passed with them, because their spans are resolved
 * against it.
 */
#include "complaints.h"

#include "corvel/core/linting/linter.h"
#include "corvel/core/spell/word_hash.h"
#include "corvel/core/unicode/char_props.h"

namespace tessarel {
namespace {

bool is_capital(corvel::Char c) { return (c >= U'A' && c <= U'Z') || (c >= 0xC0 && corvel::unicode::is_uppercase(c)); }
bool is_small(corvel::Char c) { return (c >= U'a' && c <= U'z') || (c >= 0xAA && corvel::unicode::is_lowercase(c)); }

// An insertion repeats the flagged text because the result replaces the whole span: "cat" with "s"
// inserted after it gives "cats".
std::string replacement_text(const corvel::Suggestion& suggestion, corvel::CharSlice flagged) {
  switch (suggestion.kind) {
    case corvel::Suggestion::Kind::ReplaceWith: return corvel::chars_to_string(suggestion.chars);
    case corvel::Suggestion::Kind::InsertAfter:
      return corvel::chars_to_string(flagged) + corvel::chars_to_string(suggestion.chars);
    case corvel::Suggestion::Kind::Remove: return {};
  }
  // Reached only when `kind` matches none of the cases above.
  return {};
}

}  // namespace

std::string fit_suggestion_case(const std::string& suggestion, corvel::CharSlice flagged) {
  if (flagged.size() != 1 || !is_capital(flagged[0])) return suggestion;
  const corvel::CharVec chars = corvel::chars_from_str(suggestion);
  // Also keeps an empty removal text away from `chars[0]` and `subspan(1)` below.
  if (chars.size() < 2) return suggestion;
  // One small letter shows the suggestion has a casing of its own, so "An" stays; characters
  // without case, as the apostrophe in "IT'S", do not count.
  for (corvel::Char c : chars)
    if (is_small(c)) return suggestion;
  corvel::CharVec fitted{chars[0]};
  const corvel::CharVec tail = corvel::chars_to_lowercase(corvel::CharSlice(chars).subspan(1));
  fitted.insert(fitted.end(), tail.begin(), tail.end());
  return corvel::chars_to_string(fitted);
}

std::vector<Complaint> complaints_from_lints(const std::vector<corvel::Lint>& lints, const corvel::Document& document) {
  std::vector<Complaint> out;
  out.reserve(lints.size());
  for (const corvel::Lint& lint : lints) {
    Complaint complaint;
    complaint.from = lint.span.start;
    complaint.to = lint.span.end;
    complaint.message = lint.message;
    complaint.kind = std::string(corvel::lint_kind_name(lint.lint_kind));
    const corvel::CharSlice flagged = document.span_content(lint.span);
    for (const corvel::Suggestion& suggestion : lint.suggestions)
      complaint.suggestions.push_back(fit_suggestion_case(replacement_text(suggestion, flagged), flagged));
    out.push_back(std::move(complaint));
  }
  return out;
}

}  // namespace tessarel
