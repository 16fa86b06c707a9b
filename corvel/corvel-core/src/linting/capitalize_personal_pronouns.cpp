/*
 * Flags the small-letter forms of "I" and its contractions and suggests the same text with a
 * capital first letter. Each word token of the document is compared with a fixed list, without
 * regard to the words around it.
 */
#include "corvel/core/linting/capitalize_personal_pronouns.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace corvel {

namespace {

// Compared char for char: "I'm", "i'M" and "i’m" are not slips of this
// kind, or not this rule's to fix.
constexpr std::array<std::string_view, 6> kSmallForms = {"i", "i'm", "i'd", "i've", "i'll", "i'd've"};

bool is_small_form(CharSlice text) {
  return std::any_of(kSmallForms.begin(), kSmallForms.end(), [&](std::string_view form) {
    // The lengths must be compared first: std::equal is given no end for `text` and would read
    // past it if the form were longer.
    return form.size() == text.size() && std::equal(form.begin(), form.end(), text.begin(),
                                                    [](char a, Char b) { return static_cast<Char>(a) == b; });
  });
}

}  // namespace

std::string CapitalizePersonalPronouns::description() const {
  return "Forgetting to capitalize personal pronouns, like \"I\" or \"I'm\" is one of the most common errors. This "
         "rule helps with that.";
}

std::vector<Lint> CapitalizePersonalPronouns::lint(const Document& document) {
  std::vector<Lint> out;
  for (const Token& token : document.tokens()) {
    if (!token.kind.is_word()) continue;
    const CharSlice text = document.token_chars(token);
    if (!is_small_form(text)) continue;
    CharVec fixed(text.begin(), text.end());
    fixed[0] = U'I';
    Lint lint;
    lint.span = token.span;
    lint.lint_kind = LintKind::Capitalization;
    lint.priority = 31;
    lint.suggestions.push_back(Suggestion::replace_with(std::move(fixed)));
    lint.message = "The first-person singular subject pronoun must be capitalized.";
    out.push_back(std::move(lint));
  }
  return out;
}

}  // namespace corvel
