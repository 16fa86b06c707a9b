/*
 * Finds "new" written where "knew" was meant, by looking for it after a pronoun that can be a
 * subject. The predicate pronoun_before_new filters the pronoun, build() puts it into two
 * patterns, with and without an adverb between, and lint_from_match reports the last token of
 * either.
 */
#include "corvel/core/linting/pronoun_knew.h"

#include <array>
#include <string_view>

#include "corvel/core/base/char_compare.h"
#include "corvel/core/expr/sequence.h"
#include "corvel/core/spell/metadata_predicates.h"
#include "match_lint.h"

namespace corvel {

namespace {

// A pronoun that could be the subject of "knew": tagged PRON and marked as
// a pronoun, not a possessive determiner ("their new"), and not one of the
// words that "new" describes ("something new").
bool pronoun_before_new(const Token& t, CharSlice source) {
  // A word without dictionary metadata is refused here, before m is read below. The tag and the
  // dictionary must agree that the word is a pronoun.
  const DictWordMetadata* m = t.kind.word_metadata();
  if (m == nullptr || t.kind.pos_tag() != UPOS::PRON || !m->pronoun) return false;
  if (is_possessive_determiner(*m)) return false;
  static constexpr std::array<std::string_view, 3> kDescribed = {"every", "nothing", "something"};
  return !chars_eq_any_str(span_content(t.span, source), kDescribed);
}

// Both patterns end in "new", which lint_from_match relies on when it takes the last token; a
// pattern with anything after "new" would put the report on the wrong word.
LongestOf build() {
  std::vector<ExprBox> alternatives;
  alternatives.push_back(box(std::move(ExprSequence().then_token(pronoun_before_new).then_spaces().then_word("new"))));
  alternatives.push_back(box(std::move(ExprSequence()
                                           .then_token(pronoun_before_new)
                                           .then_spaces()
                                           .then_any_word_of({"always", "never", "also", "often"})
                                           .then_spaces()
                                           .then_word("new"))));
  return LongestOf(std::move(alternatives));
}

}  // namespace

PronounKnew::PronounKnew() : expr_(build()) {}

std::optional<Lint> PronounKnew::lint_from_match(TokenSlice matched, CharSlice source) const {
  // In "she never new" only "new" is replaced, and the pronoun and adverb stay.
  const Span span = matched.back().span;
  return match_lint::make(span, LintKind::WordChoice, 31, "Did you mean “knew” (the past tense of “know”)?",
                          {match_lint::in_case_of("knew", span, source)});
}

std::string PronounKnew::description() const {
  return "Detects when “new” following a pronoun (optionally with an adverb) is a typo for the past tense “knew.”";
}

}  // namespace corvel
