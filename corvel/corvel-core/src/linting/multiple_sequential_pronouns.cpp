#include "corvel/core/linting/multiple_sequential_pronouns.h"

#include <memory>
#include <utility>

#include "corvel/core/base/char_compare.h"
#include "corvel/core/expr/sequence.h"
#include "corvel/core/expr/step.h"
#include "corvel/core/spell/metadata_predicates.h"
#include "corvel/core/span/span.h"

namespace corvel {

namespace {

// A subject, object or possessive pronoun, or a possessive determiner.
bool is_sequence_pronoun(const DictWordMetadata& m) {
  return is_subject_pronoun(m) || is_object_pronoun(m) || is_possessive_pronoun(m) || is_possessive_determiner(m);
}


// The text exactly, capitals and all: "US" is the country, "us" a pronoun.
bool reads_exactly(const Token& t, CharSlice source, std::u32string_view text) {
  const CharSlice chars = span_content(t.span, source);
  return chars.size() == text.size() && std::equal(chars.begin(), chars.end(), text.begin());
}

// Pairs that English writes on purpose.
bool allowed_pair(const Token& first, const Token& second, CharSlice source) {
  const DictWordMetadata* a = first.kind.word_metadata();
  const DictWordMetadata* b = second.kind.word_metadata();
  if (a != nullptr && is_object_pronoun(*a) && b != nullptr &&
      (is_possessive_determiner(*b) || is_subject_pronoun(*b)))
    return true;  // gave him his book, told me we
  if (a != nullptr && is_possessive_determiner(*a) &&
      (reads_exactly(second, source, U"US") || reads_exactly(second, source, U"IT")))
    return true;  // my US office, our IT staff
  return reads_exactly(first, source, U"US") && b != nullptr && is_subject_pronoun(*b);
}

}  // namespace

MultipleSequentialPronouns::MultipleSequentialPronouns() {
  // Most words are no pronoun: the index asks each word's record the step's
  // test, where a start at any word ran the sequence at each.
  std::shared_ptr<const Expr> pronoun = std::make_shared<const RecordStep>(&is_sequence_pronoun);
  ExprSequence more;
  std::move(more).then_spaces().then(ReferenceStep(pronoun));
  expr_ = box(ExprSequence().then(ReferenceStep(pronoun)).then(Repeat(box(std::move(more)), 1)));
}

std::optional<Lint> MultipleSequentialPronouns::lint_from_match(TokenSlice matched, CharSlice source) const {
  if (matched.empty()) return std::nullopt;
  Lint lint;
  if (matched.size() == 3) {
    const Token& first = matched[0];
    const Token& second = matched[2];
    if (allowed_pair(first, second, source)) return std::nullopt;
    lint.suggestions.push_back(Suggestion::replace_with(CharVec(span_content(first.span, source).begin(),
                                                                span_content(first.span, source).end())));
    lint.suggestions.push_back(Suggestion::replace_with(CharVec(span_content(second.span, source).begin(),
                                                                span_content(second.span, source).end())));
  }
  lint.span = Span(matched.front().span.start, matched.back().span.end);
  lint.lint_kind = LintKind::Repetition;
  lint.priority = 63;
  lint.message = "There are too many personal pronouns in sequence here.";
  return lint;
}

std::string MultipleSequentialPronouns::description() const {
  return "When editing work to change point of view (i.e. first-person or third-person) it is common to add pronouns "
         "while neglecting to remove old ones. This rule catches cases where you have multiple disparate pronouns in "
         "sequence.";
}

}  // namespace corvel
