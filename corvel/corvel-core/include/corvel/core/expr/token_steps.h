#pragma once
// One-token steps that test a token's kind, marks or spelling, and the
// expression that matches two words the dictionary would write as one.

#include <memory>

#include "corvel/core/expr/sequence.h"
#include "corvel/core/spell/mergeable_words.h"

namespace corvel {

/// A hyphen ("-") punctuation token.
class HyphenStep : public ExprStep {
public:
  std::optional<std::ptrdiff_t> step(TokenSlice from, CharSlice source) const override;
  StartSet start_set() const override;
};

/// The whole run of white space at the cursor when there is one; else a
/// single hyphen token.
class WhitespaceOrHyphenStep : public ExprStep {
public:
  std::optional<std::ptrdiff_t> step(TokenSlice from, CharSlice source) const override;
  StartSet start_set() const override;
};

/// A known word that is a noun (not possessive) or an adjective, is not a
/// preposition, has no pronoun part, and is none of the interjections and
/// quantity words that the dictionary also lists as nouns or adjectives
/// (ah, few, first, said, uh; A-Z folded).
class NounOrAdjectiveStep : public ExprStep {
public:
  std::optional<std::ptrdiff_t> step(TokenSlice from, CharSlice source) const override;
};

/// Any token but a known word whose determiner part is demonstrative
/// (`is_demonstrative` true): unknown words, other kinds and a flag that is
/// unset or false all match.
class NotDemonstrative : public ExprStep {
public:
  std::optional<std::ptrdiff_t> step(TokenSlice from, CharSlice source) const override;
};

/// Any token whose text ends in "s" or "S".
class EndsWithS : public ExprStep {
public:
  std::optional<std::ptrdiff_t> step(TokenSlice from, CharSlice source) const override;
};

/// Three tokens that the inner sequence covers exactly from the cursor
/// (word, separator, word), whose outer words the dictionary check would
/// join into one. The joined form is not kept; a rule that needs it asks
/// the check again.
class MergeableWordsExpr : public Expr {
public:
  MergeableWordsExpr(std::shared_ptr<const MergeableWords> check, ExprSequence inner)
      : check_(std::move(check)), inner_(std::move(inner)) {}
  std::optional<TokenSpan> run(std::size_t cursor, TokenSlice tokens, CharSlice source) const override;
  StartSet start_set() const override { return inner_.start_set(); }
  StartSet needs_set() const override { return inner_.needs_set(); }
  const std::shared_ptr<const MergeableWords>& check() const { return check_; }

private:
  std::shared_ptr<const MergeableWords> check_;
  ExprSequence inner_;
};

}  // namespace corvel
