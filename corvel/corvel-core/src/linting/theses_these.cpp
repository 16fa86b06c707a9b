#include "corvel/core/linting/theses_these.h"

#include "match_lint.h"

namespace corvel {

// "theses" is a word of its own (the plural of "thesis"), so only the tag
// of the next word tells the slip: "theses books" has a noun after it,
// "theses are long" a verb.
ThesesThese::ThesesThese()
    : expr_(std::move(ExprSequence::of_word("theses").then_spaces().then(PosTagSet{UPOS::NOUN, UPOS::PROPN}))) {}

std::optional<Lint> ThesesThese::lint_from_match(TokenSlice matched, CharSlice source) const {
  const Span span = matched.front().span;
  return match_lint::make(span, LintKind::Spelling, 1, "Did you mean `these`?",
                          {match_lint::in_case_of("these", span, source)});
}

std::string ThesesThese::description() const { return "Corrects the common misspelling of `these` as `theses`."; }

}  // namespace corvel
