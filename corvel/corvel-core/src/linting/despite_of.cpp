#include "corvel/core/linting/despite_of.h"

#include "match_lint.h"

namespace corvel {

namespace {

ExprSequence build() {
  // "Of" with a capital starts a title or a name ("Despite Of Mice"), so
  // only the lower-case word is taken for the slip.
  return std::move(ExprSequence().then_word("despite").then_spaces().then(WordStep("of", /*exact=*/true)));
}

}  // namespace

DespiteOf::DespiteOf() : expr_(build()) {}

std::optional<Lint> DespiteOf::lint_from_match(TokenSlice matched, CharSlice source) const {
  const Span span = match_lint::span_of(matched);
  return match_lint::make(
      span, LintKind::WordChoice, 126,
      "The phrase “despite of” is incorrect. Please use either “despite” or “in spite of” instead.",
      {match_lint::in_case_of("despite", span, source), match_lint::in_case_of("in spite of", span, source)});
}

std::string DespiteOf::description() const {
  return "Corrects the misuse of `despite of` and suggests the proper alternatives `despite` or `in spite of`.";
}

}  // namespace corvel
