#pragma once
// Yes/no questions about word metadata and tokens. A flag "holds" only
// when it is true. Every predicate is a plain function so rules can keep
// lists of them.

#include <array>

#include "corvel/core/document/token.h"
#include "corvel/core/spell/word_metadata.h"

namespace corvel {

using MetadataPredicate = bool (*)(const DictWordMetadata&);

bool is_noun(const DictWordMetadata& m);
bool is_proper_noun(const DictWordMetadata& m);
bool is_non_proper_noun(const DictWordMetadata& m);
bool is_plural_noun(const DictWordMetadata& m);
bool is_non_plural_noun(const DictWordMetadata& m);
bool is_mass_noun(const DictWordMetadata& m);
bool is_non_mass_noun(const DictWordMetadata& m);
bool is_possessive_noun(const DictWordMetadata& m);
bool is_non_possessive_noun(const DictWordMetadata& m);
bool is_pronoun(const DictWordMetadata& m);
bool is_personal_pronoun(const DictWordMetadata& m);
bool is_non_personal_pronoun(const DictWordMetadata& m);
bool is_singular_pronoun(const DictWordMetadata& m);
bool is_non_singular_pronoun(const DictWordMetadata& m);
bool is_plural_pronoun(const DictWordMetadata& m);
bool is_non_plural_pronoun(const DictWordMetadata& m);
bool is_possessive_pronoun(const DictWordMetadata& m);
bool is_non_possessive_pronoun(const DictWordMetadata& m);
bool is_reflexive_pronoun(const DictWordMetadata& m);
bool is_non_reflexive_pronoun(const DictWordMetadata& m);
bool is_subject_pronoun(const DictWordMetadata& m);
bool is_non_subject_pronoun(const DictWordMetadata& m);
bool is_object_pronoun(const DictWordMetadata& m);
bool is_non_object_pronoun(const DictWordMetadata& m);
bool is_determiner(const DictWordMetadata& m);
bool is_demonstrative_determiner(const DictWordMetadata& m);
bool is_non_demonstrative_determiner(const DictWordMetadata& m);
bool is_possessive_determiner(const DictWordMetadata& m);
bool is_non_possessive_determiner(const DictWordMetadata& m);
bool is_quantifier(const DictWordMetadata& m);
bool is_non_quantifier_determiner(const DictWordMetadata& m);
bool is_verb(const DictWordMetadata& m);
bool is_linking_verb(const DictWordMetadata& m);
bool is_non_linking_verb(const DictWordMetadata& m);
bool is_auxiliary_verb(const DictWordMetadata& m);
bool is_non_auxiliary_verb(const DictWordMetadata& m);
bool is_conjunction(const DictWordMetadata& m);
bool is_adjective(const DictWordMetadata& m);
bool is_adverb(const DictWordMetadata& m);
bool is_manner_adverb(const DictWordMetadata& m);
bool is_non_manner_adverb(const DictWordMetadata& m);
bool is_frequency_adverb(const DictWordMetadata& m);
bool is_non_frequency_adverb(const DictWordMetadata& m);
bool is_degree_adverb(const DictWordMetadata& m);
bool is_non_degree_adverb(const DictWordMetadata& m);

/// Whether the record gives the word two parts of speech or more: one each
/// for noun, pronoun, verb, adjective, adverb, preposition and conjunction
/// data, two for determiner data.
bool is_likely_homograph(const DictWordMetadata& m);

/// The 45 record predicates in the order the difference count walks.
extern const std::array<MetadataPredicate, 45> record_predicates;

/// The compound-noun merge test: `closed` given, `open` not, and `closed`
/// a non-proper noun.
bool closed_compound_noun_test(const DictWordMetadata* closed, const DictWordMetadata* open);

/// Token predicates: false for every token that is not a word with
/// metadata; otherwise the metadata decides.
namespace token_kind {
using Predicate = bool (*)(const TokenKind&);
bool is_noun(const TokenKind& k);
bool is_proper_noun(const TokenKind& k);
bool is_pronoun(const TokenKind& k);
bool is_determiner(const TokenKind& k);
bool is_adjective(const TokenKind& k);
bool is_adverb(const TokenKind& k);
bool is_conjunction(const TokenKind& k);
bool is_preposition(const TokenKind& k);
bool is_auxiliary_verb(const TokenKind& k);
/// A verb whose form is absent, empty or includes LEMMA.
bool is_verb_lemma(const TokenKind& k);
bool is_verb_progressive_form(const TokenKind& k);
bool is_verb_past_participle(const TokenKind& k);
bool is_verb_third_person_singular_present(const TokenKind& k);
}  // namespace token_kind

}  // namespace corvel
