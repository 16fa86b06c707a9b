#pragma once
// Single-token predicates that rules of several families put into their
// expressions, and the word-text step that holds the text it compares.

#include <string>
#include <string_view>

#include "corvel/core/expr/expr.h"

namespace corvel {
namespace token_pred {

/// A word token (known or not) whose chars, with A-Z lowered, equal `word`
/// char for char; a `word` with capitals therefore matches nothing, and an
/// empty one matches no token.
bool word_text_is(const Token& t, CharSlice source, std::string_view word);
/// A known word tagged PRON.
bool pronoun_tagged_word(const Token& t, CharSlice source);
/// A known word marked as a frequency adverb, other than "sometimes" in
/// any ASCII case.
bool frequency_adverb_except_sometimes(const Token& t, CharSlice source);
/// A known word of two chars or more that is a noun, adjective or verb, or
/// failing those an adverb; never a determiner or a conjunction (even when
/// also a noun), and a preposition only when it is "bar" (the noun).
bool content_word(const Token& t, CharSlice source);
/// A word token naming a span of time (second, minutes, day's, ms, moment,
/// nights, weekend's …), ASCII case and typographic apostrophes folded.
bool time_unit_word(const Token& t, CharSlice source);
/// A known word marked as a frequency adverb, other than "only" in any
/// ASCII case (marked so by some word lists, yet never a frequency).
bool frequency_adverb_except_only(const Token& t, CharSlice source);
/// A word, decade, number, e-mail address or host name (not a URL):
/// `token_is_word_like` as a step predicate.
bool is_word_like(const Token& t, CharSlice source);
/// The word of "known as", "named", "called", "termed", "titled", in any
/// ASCII case: a participle that introduces a name.
bool is_naming_participle(const Token& t, CharSlice source);

}  // namespace token_pred

/// A one-token step of `token_pred::word_text_is`. `Text` is
/// `std::string_view` for a borrowed text, which must outlive the step, or
/// `std::string` for a copy the step keeps.
template <typename Text>
class WordTextStep : public ExprStep {
public:
  explicit WordTextStep(std::string_view word) : word_(word) {}
  std::optional<std::ptrdiff_t> step(TokenSlice from, CharSlice source) const override {
    if (!from.empty() && token_pred::word_text_is(from[0], source, word_)) return 1;
    return std::nullopt;
  }

private:
  Text word_;
};

/// The step over a borrowed text.
using WordTextIs = WordTextStep<std::string_view>;
/// The step over its own copy of the text.
using WordTextIsOwned = WordTextStep<std::string>;

}  // namespace corvel
