#include "corvel/core/linting/for_noun.h"

#include "match_lint.h"

namespace corvel {

namespace {

ExprSequence build() {
  // "to and fro" ends with "fro", before punctuation or a word that is no
  // noun phrase.
  std::vector<ExprBox> object;
  object.push_back(box(NominalPhrase()));
  object.push_back(box(WordStep("sure")));
  return std::move(ExprSequence().then_word("fro").then_spaces().then(FirstOf(std::move(object))));
}

}  // namespace

ForNoun::ForNoun() : expr_(build()) {}

std::optional<Lint> ForNoun::lint_from_match(TokenSlice matched, CharSlice source) const {
  const Span span = matched.front().span;
  return match_lint::make(span, LintKind::WordChoice, 31, "`For` is more common in this context.",
                          {match_lint::in_case_of("for", span, source)});
}

std::string ForNoun::description() const {
  return "Corrects the archaic or mistaken `fro` to `for` when followed by a noun.";
}

}  // namespace corvel
