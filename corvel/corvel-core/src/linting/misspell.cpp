/*
 * Finds `miss` split by white space or a hyphen from a form of `spell`, and offers the joined word
 * for the whole match.
 */
#include "corvel/core/linting/misspell.h"

#include <array>
#include <utility>

#include "corvel/core/base/char_compare.h"
#include "match_lint.h"

namespace corvel {

namespace {

// Each form accepted by `build` needs a row here; a form without one would match and still give no
// finding.
constexpr std::array<std::pair<std::string_view, std::string_view>, 5> kJoined = {{
    {"spell", "misspell"},
    {"spells", "misspells"},
    {"spelled", "misspelled"},
    {"spelling", "misspelling"},
    {"spellings", "misspellings"},
}};

ExprSequence build() {
  std::vector<ExprBox> joint;
  joint.push_back(box(WhitespaceStep()));
  joint.push_back(box(TokenStep(token_pred::hyphen)));
  return std::move(ExprSequence::of_word_set({"miss"})
                       .then(FirstOf(std::move(joint)))
                       .then_any_word_of({"spell", "spelled", "spelling", "spells", "spellings"}));
}

}  // namespace

Misspell::Misspell() : expr_(build()) {}

std::optional<Lint> Misspell::lint_from_match(TokenSlice matched, CharSlice source) const {
  // The expression ends with the `spell` form, so the last token alone picks the row:
  // `miss-spelled` ends in `spelled` and yields `misspelled`.
  const CharSlice last = span_content(matched.back().span, source);
  for (const auto& [half, joined] : kJoined) {
    if (!chars_eq_str(last, half)) continue;
    // The span covers both halves and the separator, so the replacement closes the gap, and its
    // case follows the whole matched text.
    const Span span = match_lint::span_of(matched);
    return match_lint::make(span, LintKind::BoundaryError, 63,
                            "Write `misspell` and its inflections as a single word.",
                            {match_lint::in_case_of(joined, span, source)});
  }
  return std::nullopt;
}

std::string Misspell::description() const {
  return "Ensures `misspell` and its inflected forms are written as a single word.";
}

}  // namespace corvel
