#include "corvel/core/linting/ought_to_be.h"

#include "corvel/core/expr/token_predicates.h"
#include "match_lint.h"

namespace corvel {

namespace {

// A pronoun right before "out", and no verb right before the pronoun:
// "it turned out to be" has no pronoun before "out", and in "make it out
// to be" a verb stands before the pronoun.
std::vector<IndexedFirstOf::Pair> build() {
  std::vector<IndexedFirstOf::Pair> pairs;
  pairs.push_back({std::move(ExprSequence()
                                 .then_token(token_pred::word_other_than_verb)
                                 .then_spaces()
                                 .then_token(token_pred::pronoun)
                                 .then_spaces()
                                 .then_phrase("out to be")),
                   4});
  pairs.push_back(
      {std::move(ExprSequence().then(AnchorStart()).then_token(token_pred::pronoun).then_spaces().then_phrase(
           "out to be")),
       2});
  pairs.push_back({std::move(ExprSequence()
                                 .then_token(token_pred::punctuation)
                                 .then_spaces()
                                 .then_token(token_pred::pronoun)
                                 .then_spaces()
                                 .then_phrase("out to be")),
                   4});
  return pairs;
}

}  // namespace

OughtToBe::OughtToBe() : expr_(build()) {}

std::optional<Lint> OughtToBe::lint_from_match(TokenSlice matched, CharSlice source) const {
  const std::optional<std::size_t> index = expr_.index_of_match(matched, source);
  if (!index || *index >= matched.size()) return std::nullopt;
  // The index counts one token for each white-space run; a run of a space
  // and a line break is two, which puts "out" further on.
  std::size_t out = *index;
  while (out < matched.size() && !token_pred::word_text_is(matched[out], source, "out")) ++out;
  if (out >= matched.size()) return std::nullopt;
  const Span span = matched[out].span;
  return match_lint::make(span, LintKind::Eggcorn, 31,
                          "Did you mean `ought to be` (expressing expectation or obligation)?",
                          {match_lint::in_case_of("ought", span, source)});
}

std::string OughtToBe::description() const {
  return "Detects the mistaken `out to be` and suggests `ought to be`, while ignoring legitimate phrasal-verb uses "
         "such as `turn out to be` and `make it out to be`.";
}

}  // namespace corvel
