#pragma once
// One-token steps that carry data a rule gives them: a list of token
// predicates, a list of words, a text. Word lists are written in lower
// case and compared with the token's text with only A-Z folded, char for
// char, equal length required; an empty list excludes nothing.

#include <string>
#include <vector>

#include "corvel/core/expr/step.h"

namespace corvel {

/// A token for which at least one of the predicates holds.
class AnyOfPredicates : public ExprStep {
public:
  explicit AnyOfPredicates(std::vector<TokenPredicate> predicates) : predicates_(std::move(predicates)) {}
  std::optional<std::ptrdiff_t> step(TokenSlice from, CharSlice source) const override;

private:
  std::vector<TokenPredicate> predicates_;
};

/// A known word with a verb part for which none of the predicates holds.
class VerbExcludingPredicates : public ExprStep {
public:
  explicit VerbExcludingPredicates(std::vector<TokenPredicate> predicates) : predicates_(std::move(predicates)) {}
  std::optional<std::ptrdiff_t> step(TokenSlice from, CharSlice source) const override;

private:
  std::vector<TokenPredicate> predicates_;
};

/// A token of any kind with exactly as many chars as the text, equal to it
/// once the token's A-Z are folded.
class StoredText : public ExprStep {
public:
  explicit StoredText(std::string text) : text_(std::move(text)) {}
  std::optional<std::ptrdiff_t> step(TokenSlice from, CharSlice source) const override;

private:
  std::string text_;
};

/// A token for which the kind condition holds and whose text is none of the
/// words.
class KindNotInWords : public ExprStep {
public:
  KindNotInWords(TokenPredicate kind, std::vector<std::string> words) : kind_(kind), words_(std::move(words)) {}
  /// The form whose condition is any token: a token that is not a word
  /// always matches, a word when its text is none of the words.
  static KindNotInWords any_token(std::vector<std::string> words) { return KindNotInWords(nullptr, std::move(words)); }
  std::optional<std::ptrdiff_t> step(TokenSlice from, CharSlice source) const override;

private:
  /// None for `any_token`.
  TokenPredicate kind_;
  std::vector<std::string> words_;
};

/// A token for which some predicate holds, or whose text is one of the
/// words.
class PredicatesOrWords : public ExprStep {
public:
  PredicatesOrWords(std::vector<TokenPredicate> predicates, std::vector<std::string> words)
      : predicates_(std::move(predicates)), words_(std::move(words)) {}
  std::optional<std::ptrdiff_t> step(TokenSlice from, CharSlice source) const override;

private:
  std::vector<TokenPredicate> predicates_;
  std::vector<std::string> words_;
};

/// A token for which some predicate holds (tried in order), that is not a
/// known word with a noun part, and whose text is none of the words.
class PredicatesThenWords : public ExprStep {
public:
  PredicatesThenWords(std::vector<TokenPredicate> predicates, std::vector<std::string> words)
      : predicates_(std::move(predicates)), words_(std::move(words)) {}
  std::optional<std::ptrdiff_t> step(TokenSlice from, CharSlice source) const override;

private:
  std::vector<TokenPredicate> predicates_;
  std::vector<std::string> words_;
};

/// A known word with an adjective part for which no predicate holds and
/// whose text is none of the words.
class AdjectiveExcludingBoth : public ExprStep {
public:
  AdjectiveExcludingBoth(std::vector<TokenPredicate> predicates, std::vector<std::string> words)
      : predicates_(std::move(predicates)), words_(std::move(words)) {}
  std::optional<std::ptrdiff_t> step(TokenSlice from, CharSlice source) const override;

private:
  std::vector<TokenPredicate> predicates_;
  std::vector<std::string> words_;
};
/// The name rules use for it: an adjective unless one of the tests holds
/// or it is one of the words.
using AdjectiveUnlessStep = AdjectiveExcludingBoth;


}  // namespace corvel
