/*
 * Implements small fixed steps for token sequences, plus an expression that accepts a three-token
 * match only if a separate check agrees. The steps follow the usual contract: the count of tokens
 * taken, or nullopt.
 */
#include "corvel/core/expr/token_steps.h"

#include <array>

#include "corvel/core/base/char_compare.h"
#include "corvel/core/expr/start_set.h"

namespace corvel {

namespace {
std::optional<std::ptrdiff_t> one_if(bool holds) {
  if (holds) return 1;
  return std::nullopt;
}
}  // namespace

std::optional<std::ptrdiff_t> HyphenStep::step(TokenSlice from, CharSlice source) const {
  return one_if(!from.empty() && token_pred::hyphen(from[0], source));
}

StartSet HyphenStep::start_set() const { return StartSet::of_kinds(kind_bit(TokenTag::Punctuation)); }

// Takes a run of whitespace or else one hyphen, not both: for a space followed by a hyphen only
// the space is taken. The start set has to cover both cases.
std::optional<std::ptrdiff_t> WhitespaceOrHyphenStep::step(TokenSlice from, CharSlice source) const {
  if (auto run = WhitespaceStep().step(from, source)) return run;
  return HyphenStep().step(from, source);
}

StartSet WhitespaceOrHyphenStep::start_set() const {
  return StartSet::of_kinds(kind_bit(TokenTag::Space) | kind_bit(TokenTag::Newline) |
                            kind_bit(TokenTag::Punctuation));
}

std::optional<std::ptrdiff_t> NounOrAdjectiveStep::step(TokenSlice from, CharSlice source) const {
  if (from.empty()) return std::nullopt;
  const DictWordMetadata* m = from[0].kind.word_metadata();
  if (m == nullptr) return std::nullopt;
  // Only a value of true marks the noun as possessive; an unset one leaves it a plain noun.
  const bool plain_noun = m->noun && m->noun->is_possessive != true;
  // A preposition or pronoun reading rules the word out even when it is also a noun or adjective.
  if (!(plain_noun || m->adjective) || m->preposition || m->pronoun) return std::nullopt;
  static constexpr std::array<std::string_view, 5> kExcluded = {"ah", "few", "first", "said", "uh"};
  return one_if(!chars_eq_any_str(span_content(from[0].span, source), kExcluded));
}

// Passes everything except a known demonstrative, including tokens with no record, such as
// punctuation. Only the end of the tokens fails.
std::optional<std::ptrdiff_t> NotDemonstrative::step(TokenSlice from, CharSlice) const {
  if (from.empty()) return std::nullopt;
  const DictWordMetadata* m = from[0].kind.word_metadata();
  return one_if(m == nullptr || !m->determiner || m->determiner->is_demonstrative != true);
}

// Looks at the last character of the token's text, whatever its kind.
std::optional<std::ptrdiff_t> EndsWithS::step(TokenSlice from, CharSlice source) const {
  if (from.empty()) return std::nullopt;
  const CharSlice text = span_content(from[0].span, source);
  return one_if(!text.empty() && (text.back() == 's' || text.back() == 'S'));
}

std::optional<TokenSpan> MergeableWordsExpr::run(std::size_t cursor, TokenSlice tokens, CharSlice source) const {
  const std::optional<TokenSpan> covered = inner_.run(cursor, tokens, source);
  // The match must be exactly three tokens from the cursor, since the check is handed the first
  // and third as the two words. A shorter match would make cursor + 2 point outside it.
  if (!covered || covered->start != cursor || covered->end != cursor + 3) return std::nullopt;
  if (!check_->mergeable_words_check(tokens[cursor], tokens[cursor + 2], source)) return std::nullopt;
  return covered;
}

}  // namespace corvel
