/*
 * Finds `seen` between a modal verb and an adjective, where a linking verb belongs, and offers
 * `seem` and `be`. The expression checks the surrounding words; `lint_from_match` then locates
 * `seen` inside the match.
 */
#include "corvel/core/linting/modal_seem.h"

#include "corvel/core/base/char_compare.h"
#include "corvel/core/linting/modal_verbs.h"
#include "match_lint.h"

namespace corvel {

namespace {

// Two shapes are listed, without and with an adverb before the adjective: `might seen happy` and
// `might seen very happy`. Passing `false` leaves out modals spelled like `couldnt`.
IndexedFirstOf build() {
  std::vector<IndexedFirstOf::Pair> pairs;
  pairs.push_back({std::move(ExprSequence()
                                 .then(modal_verb_set(false))
                                 .then_spaces()
                                 .then_word("seen")
                                 .then_spaces()
                                 .then_token(token_pred::adjective)),
                   0});
  pairs.push_back({std::move(ExprSequence()
                                 .then(modal_verb_set(false))
                                 .then_spaces()
                                 .then_word("seen")
                                 .then_spaces()
                                 .then_token(token_pred::adverb)
                                 .then_spaces()
                                 .then_token(token_pred::adjective)),
                   0});
  return IndexedFirstOf(std::move(pairs));
}

}  // namespace

ModalSeem::ModalSeem() : expr_(build()) {}

std::optional<Lint> ModalSeem::lint_from_match(TokenSlice matched, CharSlice source) const {
  const std::optional<std::size_t> from = expr_.index_of_match(matched, source);
  if (!from) return std::nullopt;
  // The search starts at the index stored with the branch, here 0, and steps over the modal and
  // the spaces, so it does not depend on how many tokens precede `seen`.
  for (std::size_t i = *from; i < matched.size(); ++i) {
    const Span span = matched[i].span;
    if (!chars_eq_str(span_content(span, source), "seen")) continue;
    // Only the span of `seen` is replaced; the modal and the adjective stay as written.
    return match_lint::make(span, LintKind::Grammar, 32,
                            "Swap `seen` for a linking verb when it follows a modal before an adjective.",
                            {match_lint::in_case_of("seem", span, source), match_lint::in_case_of("be", span, source)});
  }
  return std::nullopt;
}

std::string ModalSeem::description() const {
  return "Detects modal verbs followed by `seen` before adjectives and suggests `seem` or `be`.";
}

}  // namespace corvel
