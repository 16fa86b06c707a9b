/*
 * Single-token steps that test the first token of the slice against predicates, word lists or
 * both. Each answers 1 to advance over that token or nothing for no match, and an empty slice
 * never matches. The emptiness test comes first throughout because the later tests read from[0].
 */
#include "corvel/core/expr/predicate_steps.h"

#include <algorithm>

#include "corvel/core/base/char_compare.h"

namespace corvel {
namespace {

// An empty list holds for no token, so a step that excludes by predicates then excludes nothing.
bool any_holds(const std::vector<TokenPredicate>& predicates, const Token& t, CharSlice source) {
  return std::any_of(predicates.begin(), predicates.end(), [&](TokenPredicate p) { return p(t, source); });
}

bool text_in(const std::vector<std::string>& words, const Token& t, CharSlice source) {
  if (words.empty()) return false;
  const CharSlice text = span_content(t.span, source);
  return std::any_of(words.begin(), words.end(), [&](const std::string& w) { return chars_eq_str(text, w); });
}

std::optional<std::ptrdiff_t> one_if(bool holds) {
  if (holds) return 1;
  return std::nullopt;
}

}  // namespace

std::optional<std::ptrdiff_t> AnyOfPredicates::step(TokenSlice from, CharSlice source) const {
  return one_if(!from.empty() && any_holds(predicates_, from[0], source));
}

std::optional<std::ptrdiff_t> VerbExcludingPredicates::step(TokenSlice from, CharSlice source) const {
  return one_if(!from.empty() && token_pred::verb(from[0], source) && !any_holds(predicates_, from[0], source));
}

std::optional<std::ptrdiff_t> StoredText::step(TokenSlice from, CharSlice source) const {
  return one_if(!from.empty() && chars_eq_str(span_content(from[0].span, source), text_));
}

std::optional<std::ptrdiff_t> KindNotInWords::step(TokenSlice from, CharSlice source) const {
  if (from.empty()) return std::nullopt;
  const Token& t = from[0];
  // With no kind test, the list can turn away only words: given "the" in the list, a comma
  // matches, the word "the" does not, and other words do.
  if (kind_ == nullptr) return one_if(!t.kind.is_word() || !text_in(words_, t, source));
  return one_if(kind_(t, source) && !text_in(words_, t, source));
}

std::optional<std::ptrdiff_t> PredicatesOrWords::step(TokenSlice from, CharSlice source) const {
  return one_if(!from.empty() && (any_holds(predicates_, from[0], source) || text_in(words_, from[0], source)));
}

std::optional<std::ptrdiff_t> PredicatesThenWords::step(TokenSlice from, CharSlice source) const {
  if (from.empty() || !any_holds(predicates_, from[0], source)) return std::nullopt;
  // A noun is turned away even when one of the predicates accepted it, as is a listed word.
  return one_if(!token_pred::noun(from[0], source) && !text_in(words_, from[0], source));
}

// The token must be an adjective first; either a predicate that holds or a listed text is then
// enough to reject it.
std::optional<std::ptrdiff_t> AdjectiveExcludingBoth::step(TokenSlice from, CharSlice source) const {
  if (from.empty() || !token_pred::adjective(from[0], source)) return std::nullopt;
  return one_if(!any_holds(predicates_, from[0], source) && !text_in(words_, from[0], source));
}

}  // namespace corvel
