#include "corvel/core/linting/vice_versa.h"

#include "corvel/core/unicode/char_props.h"
#include "match_lint.h"

namespace corvel {

namespace {

// The case of the whole matched text, read from all its letters (not only
// A-Z): "VICE-VERSA" is written in capitals, "Vice-Versa" and "Vice-versa"
// start with one, anything else is small. Letter-by-letter matching would
// give "Vice Versa" for "Vice-Versa".
enum class CasePattern { Upper, Capitalised, Lower };

CasePattern case_pattern(CharSlice text) {
  bool any_upper = false, any_lower = false, first_upper = false, seen_letter = false;
  for (Char c : text) {
    if (!unicode::is_alphabetic(c)) continue;
    const bool upper = unicode::is_uppercase(c);
    const bool lower = unicode::is_lowercase(c);
    if (!seen_letter) first_upper = upper;
    seen_letter = true;
    any_upper = any_upper || upper;
    any_lower = any_lower || lower;
  }
  if (any_upper && !any_lower) return CasePattern::Upper;
  if (any_upper && any_lower && first_upper) return CasePattern::Capitalised;
  return CasePattern::Lower;
}

std::string_view replacement(CasePattern pattern) {
  switch (pattern) {
    case CasePattern::Upper: return "VICE VERSA";
    case CasePattern::Capitalised: return "Vice versa";
    case CasePattern::Lower: break;
  }
  return "vice versa";
}

ExprSequence build() {
  ExprSequence a_hyphen;
  a_hyphen.then_word("a").then_hyphen();
  return std::move(ExprSequence::of_word_set({"vice", "vise"})
                       .then_hyphen()
                       .then_maybe(box(std::move(a_hyphen)))
                       .then_word("versa"));
}

}  // namespace

ViceVersa::ViceVersa() : expr_(build()) {}

std::optional<Lint> ViceVersa::lint_from_match(TokenSlice matched, CharSlice source) const {
  const Span span = match_lint::span_of(matched);
  std::string_view text = replacement(case_pattern(span_content(span, source)));
  return match_lint::make(span, LintKind::Punctuation, 60, "The expression \"vice versa\" is spelled without hyphens.",
                          {Suggestion::replace_with(chars_from_str(text))});
}

std::string ViceVersa::description() const { return "Recommends writing ‘vice versa’ without hyphens."; }

}  // namespace corvel
