#include "corvel/core/linting/nail_on_the_head.h"

#include "match_lint.h"

namespace corvel {

NailOnTheHead::NailOnTheHead()
    : expr_(std::move(FixedPhrase::of_text("nail on the").then_spaces().then_any_word_of({"hat", "had", "hit", "hid"}))) {}

std::optional<Lint> NailOnTheHead::lint_from_match(TokenSlice matched, CharSlice) const {
  // The word is new, not a respelling of the one it replaces: it keeps its
  // own case whatever the misheard word's was.
  return match_lint::make(match_lint::span_of(matched.last(1)), LintKind::Miscellaneous, 45, "Did you mean `head`?",
                          {Suggestion::replace_with(chars_from_str("head"))});
}

std::string NailOnTheHead::description() const {
  return "Replaces hat/had/hit/hid in the idiom `nail on the head` with `head`.";
}

}  // namespace corvel
