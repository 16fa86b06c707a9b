/*
 * Flags "amounts for" or "amount for" after a fitting subject or modal word and offers two
 * replacements. The pattern built here matches the subject too, so lint_from_match reads the
 * verb's form from the matched text and then narrows the span to the phrase.
 */
#include "corvel/core/linting/amounts_for.h"

#include "corvel/core/spell/word_hash.h"
#include "corvel/core/expr/sequence.h"
#include "match_lint.h"

namespace corvel {

namespace {

ExprBox alternative(std::initializer_list<std::string_view> subjects, std::string_view phrase) {
  return box(ExprSequence::of_word_set(subjects).then_spaces().then(FixedPhrase::of_text(phrase)));
}

// The verb form follows the word before it: "it amounts for" and "they amount for" match, "it
// amount for" does not.
FirstOf build() {
  std::vector<ExprBox> alternatives;
  alternatives.push_back(alternative({"that", "which", "it", "this"}, "amounts for"));
  alternatives.push_back(
      alternative({"they", "can", "could", "may", "might", "must", "should", "will", "would"}, "amount for"));
  return FirstOf(std::move(alternatives));
}

bool ends_with(const CharVec& text, std::u32string_view tail) {
  return text.size() >= tail.size() && std::u32string_view(text.data(), text.size()).ends_with(tail);
}

}  // namespace

AmountsFor::AmountsFor() : expr_(build()) {}

std::optional<Lint> AmountsFor::lint_from_match(TokenSlice matched, CharSlice source) const {
  // Subject, space, verb, space and "for" make five tokens, and subspan(2, 3) below needs all of
  // them.
  if (matched.size() < 5) return std::nullopt;
  // Lower-cased for the comparison only; the suggestions take their case from the source, through
  // `span`.
  const CharVec lower = chars_to_lowercase(span_content(match_lint::span_of(matched), source));
  const char* to = nullptr;
  const char* accounts = nullptr;
  // The two endings exclude each other, since the "s" keeps "amounts for" from ending in "amount
  // for".
  if (ends_with(lower, U"amounts for")) {
    to = "amounts to";
    accounts = "accounts for";
  } else if (ends_with(lower, U"amount for")) {
    to = "amount to";
    accounts = "account for";
  } else {
    return std::nullopt;  // the phrase held more than one space
  }
  // The subject stays as it is: only the phrase is replaced.
  const Span span = match_lint::span_of(matched.subspan(2, 3));
  return match_lint::make(span, LintKind::WordChoice, 63,
                          "`amounts for` is not idiomatic English. You probably meant `amounts to` or `accounts for`.",
                          {match_lint::in_case_of(to, span, source), match_lint::in_case_of(accounts, span, source)});
}

std::string AmountsFor::description() const { return "Corrects `amounts for` to either `amounts to` or `accounts for`"; }

}  // namespace corvel
