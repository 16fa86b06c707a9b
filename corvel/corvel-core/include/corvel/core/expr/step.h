#pragma once
// The one-token steps that rules build their sequences from, and the
// single-token predicates several rules share.

#include <initializer_list>
#include <span>
#include <string_view>
#include <vector>

#include "corvel/core/base/inline_chars.h"
#include "corvel/core/expr/expr.h"
#include "corvel/core/spell/upos.h"

namespace corvel {

/// A word token whose chars equal the word; unless `exact`, ASCII A-Z are
/// folded on both sides (no other case folding).
class WordStep : public ExprStep {
public:
  explicit WordStep(std::string_view word, bool exact = false);
  std::optional<std::ptrdiff_t> step(TokenSlice from, CharSlice source) const override;
  StartSet start_set() const override;

private:
  InlineChars word_;  // A-Z folded, unless exact
  bool exact_;
};

/// A known word whose tag is set and in the set; negated, any other token.
class PosTagSet : public ExprStep {
public:
  PosTagSet(std::initializer_list<UPOS> tags, bool negated = false) : tags_(tags), negated_(negated) {}
  /// The not-in-set form.
  static PosTagSet not_in(std::initializer_list<UPOS> tags) { return PosTagSet(tags, true); }
  /// The set of the listed tags, duplicates allowed.
  static PosTagSet of(std::span<const UPOS> tags) {
    PosTagSet set({});
    set.tags_.assign(tags.begin(), tags.end());
    return set;
  }
  std::optional<std::ptrdiff_t> step(TokenSlice from, CharSlice source) const override;
  /// The tags, for the in-set form; unknown for the negated one.
  StartSet start_set() const override;

private:
  std::vector<UPOS> tags_;
  bool negated_;
};

/// Punctuation equal to the value: same kind, same currency, and for a
/// quote the same twin state and index.
class PunctuationStep : public ExprStep {
public:
  explicit PunctuationStep(Punctuation p) : punctuation_(p) {}
  std::optional<std::ptrdiff_t> step(TokenSlice from, CharSlice source) const override;
  StartSet start_set() const override;

private:
  Punctuation punctuation_;
};

/// A known word derived from the word of this hash, or whose own text
/// hashes to it.
class DerivedFrom : public ExprStep {
public:
  explicit DerivedFrom(std::uint64_t hash) : hash_(hash) {}
  std::optional<std::ptrdiff_t> step(TokenSlice from, CharSlice source) const override;
  StartSet start_set() const override;

private:
  std::uint64_t hash_;
};

using TokenPredicate = bool (*)(const Token&, CharSlice source);

/// One token for which the predicate holds.
class TokenStep : public ExprStep {
public:
  explicit TokenStep(TokenPredicate predicate) : predicate_(predicate) {}
  std::optional<std::ptrdiff_t> step(TokenSlice from, CharSlice source) const override;

private:
  TokenPredicate predicate_;
};

/// One word whose dictionary record passes `test`; the start index asks the
/// same test of each word's record, so the rule runs only at such words.
class RecordStep : public ExprStep {
public:
  explicit RecordStep(RecordTest test) : test_(test) {}
  std::optional<std::ptrdiff_t> step(TokenSlice from, CharSlice source) const override;
  StartSet start_set() const override { return StartSet::of_records({test_}); }

private:
  RecordTest test_;
};

/// The whole run of white-space tokens at the cursor, at least one.
class WhitespaceStep : public ExprStep {
public:
  std::optional<std::ptrdiff_t> step(TokenSlice from, CharSlice source) const override;
  StartSet start_set() const override;
};

/// Any one token.
class AnyToken : public ExprStep {
public:
  std::optional<std::ptrdiff_t> step(TokenSlice from, CharSlice source) const override;
};

/// A run of adjectives, determiners and progressive verbs, each followed
/// by one white-space token, ending in a noun or pronoun.
class NominalPhrase : public ExprStep {
public:
  std::optional<std::ptrdiff_t> step(TokenSlice from, CharSlice source) const override;
};

/// The single-token predicates shared by several rules.
namespace token_pred {
bool any_word(const Token& t, CharSlice);
bool bare_word(const Token& t, CharSlice);
bool punctuation(const Token& t, CharSlice);
bool hyphen(const Token& t, CharSlice);
bool comma(const Token& t, CharSlice);
bool period(const Token& t, CharSlice);
bool quotation_mark(const Token& t, CharSlice);
bool number(const Token& t, CharSlice);
bool number_without_suffix(const Token& t, CharSlice);
bool ordinal_number(const Token& t, CharSlice);
bool sentence_end(const Token& t, CharSlice);
bool noun(const Token& t, CharSlice);
bool pronoun(const Token& t, CharSlice);
bool adverb(const Token& t, CharSlice);
bool determiner(const Token& t, CharSlice);
bool adjective(const Token& t, CharSlice);
bool verb(const Token& t, CharSlice);
bool nominal(const Token& t, CharSlice);
bool preposition(const Token& t, CharSlice);
bool lemma_like_verb(const Token& t, CharSlice);
bool progressive_verb(const Token& t, CharSlice);
bool third_person_singular_verb(const Token& t, CharSlice);
bool auxiliary_verb(const Token& t, CharSlice);
bool subject_pronoun(const Token& t, CharSlice);
bool object_pronoun(const Token& t, CharSlice);
bool reflexive_pronoun(const Token& t, CharSlice);
bool quantifier(const Token& t, CharSlice);
bool possessive_determiner(const Token& t, CharSlice);
bool degree_adverb(const Token& t, CharSlice);
bool frequency_adverb(const Token& t, CharSlice);
bool comparative(const Token& t, CharSlice);
bool superlative(const Token& t, CharSlice);
bool positive_adjective(const Token& t, CharSlice);
bool adjective_or_adverb(const Token& t, CharSlice);
bool word_other_than_verb(const Token& t, CharSlice);
bool not_np_member(const Token& t, CharSlice);
/// Punctuation, a bare word, or a known word tagged NOUN or untagged.
bool punctuation_bare_or_noun_tagged(const Token& t, CharSlice);
}  // namespace token_pred

}  // namespace corvel
