#include "corvel/core/linting/i_am_agreement.h"

#include <memory>

#include "corvel/core/expr/predicate_steps.h"
#include "corvel/core/expr/sequence.h"
#include "match_lint.h"

namespace corvel {

namespace {

FirstOf build() {
  auto i_are = std::make_shared<const ExprSequence>(FixedPhrase::of_text("I are"));
  std::vector<ExprBox> alternatives;
  alternatives.push_back(box(std::move(ExprSequence().then(AnchorStart()).then(SharedSequence(i_are)))));
  // "You and I are" is right: "I" is one of two subjects there.
  alternatives.push_back(box(std::move(
      ExprSequence().then(KindNotInWords::any_token({"and"})).then_spaces().then(SharedSequence(i_are)))));
  return FirstOf(std::move(alternatives));
}

}  // namespace

IAmAgreement::IAmAgreement() : expr_(build()) {}

std::optional<Lint> IAmAgreement::lint_from_match(TokenSlice matched, CharSlice source) const {
  // From "I" to "are": the match ends with "are", white space before it
  // (one token, or a space and a line break) and "I" before that.
  std::size_t i = matched.size();
  if (i < 3) return std::nullopt;
  --i;
  while (i > 0 && matched[i - 1].kind.is_whitespace()) --i;
  if (i == 0) return std::nullopt;
  const Span span = match_lint::span_of(matched.subspan(i - 1));
  return match_lint::make(span, LintKind::Agreement, 31,
                          "The first-person singular pronoun `I` requires the verb form `am`; `are` belongs to "
                          "second-person or plural contexts.",
                          {match_lint::in_case_of("I am", span, source)});
}

std::string IAmAgreement::description() const { return "Corrects `I are` to `I am`."; }

}  // namespace corvel
