/*
 * Answers yes-or-no questions about a word's metadata, and builds a few broader judgements from
 * those answers. Each part of speech is an optional part of the record, and most predicates test
 * one flag inside one part through two small helpers. The same predicates, gathered in an array,
 * serve to count how far two records differ. A nested namespace asks similar questions of a token
 * by first fetching its word metadata.
 */
#include "corvel/core/spell/metadata_predicates.h"

#include <algorithm>

namespace corvel {

namespace {
// True only when the part exists and its flag holds.
template <typename Part>
bool with(const std::optional<Part>& part, OptFlag Part::*flag) {
  return part && holds((*part).*flag);
}
// Also needs the part to exist, so this is not the plain opposite of the helper above. For a word
// with no noun part, is_plural_noun and is_non_plural_noun are both false.
template <typename Part>
bool without(const std::optional<Part>& part, OptFlag Part::*flag) {
  return part && !holds((*part).*flag);
}
}  // namespace

// Predicates named for a whole part of speech ask only whether the part is present and look at
// none of its flags.
bool is_noun(const DictWordMetadata& m) { return m.noun.has_value(); }
bool is_proper_noun(const DictWordMetadata& m) { return with(m.noun, &NounData::is_proper); }
bool is_non_proper_noun(const DictWordMetadata& m) { return without(m.noun, &NounData::is_proper); }
bool is_plural_noun(const DictWordMetadata& m) { return with(m.noun, &NounData::is_plural); }
bool is_non_plural_noun(const DictWordMetadata& m) { return without(m.noun, &NounData::is_plural); }
bool is_mass_noun(const DictWordMetadata& m) { return with(m.noun, &NounData::is_mass); }
bool is_non_mass_noun(const DictWordMetadata& m) { return without(m.noun, &NounData::is_mass); }
bool is_possessive_noun(const DictWordMetadata& m) { return with(m.noun, &NounData::is_possessive); }
bool is_non_possessive_noun(const DictWordMetadata& m) { return without(m.noun, &NounData::is_possessive); }
bool is_pronoun(const DictWordMetadata& m) { return m.pronoun.has_value(); }
bool is_personal_pronoun(const DictWordMetadata& m) { return with(m.pronoun, &PronounData::is_personal); }
bool is_non_personal_pronoun(const DictWordMetadata& m) { return without(m.pronoun, &PronounData::is_personal); }
bool is_singular_pronoun(const DictWordMetadata& m) { return with(m.pronoun, &PronounData::is_singular); }
bool is_non_singular_pronoun(const DictWordMetadata& m) { return without(m.pronoun, &PronounData::is_singular); }
bool is_plural_pronoun(const DictWordMetadata& m) { return with(m.pronoun, &PronounData::is_plural); }
bool is_non_plural_pronoun(const DictWordMetadata& m) { return without(m.pronoun, &PronounData::is_plural); }
bool is_possessive_pronoun(const DictWordMetadata& m) { return with(m.pronoun, &PronounData::is_possessive); }
bool is_non_possessive_pronoun(const DictWordMetadata& m) {
  return without(m.pronoun, &PronounData::is_possessive);
}
bool is_reflexive_pronoun(const DictWordMetadata& m) { return with(m.pronoun, &PronounData::is_reflexive); }
bool is_non_reflexive_pronoun(const DictWordMetadata& m) { return without(m.pronoun, &PronounData::is_reflexive); }
bool is_subject_pronoun(const DictWordMetadata& m) { return with(m.pronoun, &PronounData::is_subject); }
bool is_non_subject_pronoun(const DictWordMetadata& m) { return without(m.pronoun, &PronounData::is_subject); }
bool is_object_pronoun(const DictWordMetadata& m) { return with(m.pronoun, &PronounData::is_object); }
bool is_non_object_pronoun(const DictWordMetadata& m) { return without(m.pronoun, &PronounData::is_object); }
bool is_determiner(const DictWordMetadata& m) { return m.determiner.has_value(); }
bool is_demonstrative_determiner(const DictWordMetadata& m) {
  return with(m.determiner, &DeterminerData::is_demonstrative);
}
bool is_non_demonstrative_determiner(const DictWordMetadata& m) {
  return without(m.determiner, &DeterminerData::is_demonstrative);
}
bool is_possessive_determiner(const DictWordMetadata& m) { return with(m.determiner, &DeterminerData::is_possessive); }
bool is_non_possessive_determiner(const DictWordMetadata& m) {
  return without(m.determiner, &DeterminerData::is_possessive);
}
// Reads a flag of the determiner part, so a word without that part is neither a quantifier nor a
// non-quantifier determiner.
bool is_quantifier(const DictWordMetadata& m) { return with(m.determiner, &DeterminerData::is_quantifier); }
bool is_non_quantifier_determiner(const DictWordMetadata& m) {
  return without(m.determiner, &DeterminerData::is_quantifier);
}
bool is_verb(const DictWordMetadata& m) { return m.verb.has_value(); }
bool is_linking_verb(const DictWordMetadata& m) { return with(m.verb, &VerbData::is_linking); }
bool is_non_linking_verb(const DictWordMetadata& m) { return without(m.verb, &VerbData::is_linking); }
bool is_auxiliary_verb(const DictWordMetadata& m) { return with(m.verb, &VerbData::is_auxiliary); }
bool is_non_auxiliary_verb(const DictWordMetadata& m) { return without(m.verb, &VerbData::is_auxiliary); }
bool is_conjunction(const DictWordMetadata& m) { return m.conjunction.has_value(); }
bool is_adjective(const DictWordMetadata& m) { return m.adjective.has_value(); }
bool is_adverb(const DictWordMetadata& m) { return m.adverb.has_value(); }
bool is_manner_adverb(const DictWordMetadata& m) { return with(m.adverb, &AdverbData::is_manner); }
bool is_non_manner_adverb(const DictWordMetadata& m) { return without(m.adverb, &AdverbData::is_manner); }
bool is_frequency_adverb(const DictWordMetadata& m) { return with(m.adverb, &AdverbData::is_frequency); }
bool is_non_frequency_adverb(const DictWordMetadata& m) { return without(m.adverb, &AdverbData::is_frequency); }
bool is_degree_adverb(const DictWordMetadata& m) { return with(m.adverb, &AdverbData::is_degree); }
bool is_non_degree_adverb(const DictWordMetadata& m) { return without(m.adverb, &AdverbData::is_degree); }

// Adds up the parts of speech the word can be and asks for at least two. A noun that is also a
// verb scores 2 and passes, while a plain noun scores 1 and does not. A determiner weighs 2, so it
// passes with no other part. Preposition is a plain flag rather than an optional part, hence the
// direct conversion.
bool is_likely_homograph(const DictWordMetadata& m) {
  const int parts = int(m.noun.has_value()) + int(m.pronoun.has_value()) + int(m.verb.has_value()) +
                    int(m.adjective.has_value()) + int(m.adverb.has_value()) + int(m.preposition) +
                    int(m.conjunction.has_value()) + 2 * int(m.determiner.has_value());
  return parts >= 2;
}

// The size is written out and must follow the list: with fewer names than 45 the remaining entries
// would be empty, and difference_count calls every entry. A predicate added here also changes the
// counts that function returns.
const std::array<MetadataPredicate, 45> record_predicates = {
    is_noun, is_proper_noun, is_non_proper_noun, is_plural_noun, is_non_plural_noun, is_mass_noun,
    is_non_mass_noun, is_possessive_noun, is_non_possessive_noun, is_pronoun, is_personal_pronoun,
    is_non_personal_pronoun, is_singular_pronoun, is_non_singular_pronoun, is_plural_pronoun,
    is_non_plural_pronoun, is_possessive_pronoun, is_non_possessive_pronoun, is_reflexive_pronoun,
    is_non_reflexive_pronoun, is_subject_pronoun, is_non_subject_pronoun, is_object_pronoun,
    is_non_object_pronoun, is_determiner, is_demonstrative_determiner, is_non_demonstrative_determiner,
    is_possessive_determiner, is_non_possessive_determiner, is_quantifier, is_non_quantifier_determiner,
    is_verb, is_linking_verb, is_non_linking_verb, is_auxiliary_verb, is_non_auxiliary_verb, is_conjunction,
    is_adjective, is_adverb, is_manner_adverb, is_non_manner_adverb, is_frequency_adverb,
    is_non_frequency_adverb, is_degree_adverb, is_non_degree_adverb,
};

// Takes the closed form first and the open form second, the order in which MergeableWords calls
// its predicate. It accepts a pair when the joined word is known as a noun not flagged proper and
// the spaced form is unknown: "note book" passes if "notebook" is such a noun and "note book" has
// no entry. The null test must come before the dereference.
bool closed_compound_noun_test(const DictWordMetadata* closed, const DictWordMetadata* open) {
  return closed != nullptr && open == nullptr && is_non_proper_noun(*closed);
}

// A tag already stored in the record wins. Otherwise each part of speech present adds a candidate,
// and a tag is given only when exactly one is left. A word that is only an adverb gives ADV; one
// that is both verb and adjective gives nothing, as does a record with no parts.
std::optional<UPOS> DictWordMetadata::infer_pos_tag() const {
  if (pos_tag) return pos_tag;
  // The tests below add at most nine tags, so ten slots are enough; a further test would need the
  // size checked again.
  UPOS found[10];
  int n = 0;
  if (is_proper_noun(*this)) found[n++] = UPOS::PROPN;
  if (is_pronoun(*this)) found[n++] = UPOS::PRON;
  if (is_noun(*this)) found[n++] = UPOS::NOUN;
  // A verb adds one tag, never both, and reading the part is allowed because is_verb has just
  // found it present.
  if (is_verb(*this)) found[n++] = holds(verb->is_auxiliary) ? UPOS::AUX : UPOS::VERB;
  if (is_adjective(*this)) found[n++] = UPOS::ADJ;
  if (is_adverb(*this)) found[n++] = UPOS::ADV;
  if (is_conjunction(*this)) found[n++] = UPOS::CCONJ;
  if (is_determiner(*this)) found[n++] = UPOS::DET;
  if (preposition) found[n++] = UPOS::ADP;
  std::sort(found, found + n);
  n = static_cast<int>(std::unique(found, found + n) - found);
  if (n == 1) return found[0];
  return std::nullopt;
}

// Counts the predicates on which the two records disagree. A flag that holds on one side only
// usually counts twice: two nouns differing just in is_plural disagree on is_plural_noun and on
// is_non_plural_noun, giving 2. A noun with no flag holding against an empty record gives 5, for
// is_noun and its four negative forms. Preposition has no predicate in the array, so it adds
// nothing.
std::uint32_t DictWordMetadata::difference_count(const DictWordMetadata& a, const DictWordMetadata& b) {
  std::uint32_t n = 0;
  for (auto pred : record_predicates) n += pred(a) != pred(b);
  return n;
}

namespace token_kind {
namespace {
// A token with no word metadata answers false to whatever is asked, so the callbacks can take a
// reference and need no null test.
template <typename Fn>
bool on_metadata(const TokenKind& k, Fn&& fn) {
  const DictWordMetadata* m = k.word_metadata();
  return m != nullptr && fn(*m);
}
// Needs a verb part with a recorded form set that contains the form; a verb with no recorded forms
// answers false.
bool verb_form_has(const TokenKind& k, VerbForm form) {
  return on_metadata(k, [&](const DictWordMetadata& m) {
    return m.verb && m.verb->verb_form && m.verb->verb_form->contains(form);
  });
}
}  // namespace

// The corvel:: prefix is needed in this group: inside token_kind the bare name would find the
// overload that takes a token.
bool is_noun(const TokenKind& k) { return on_metadata(k, corvel::is_noun); }
bool is_proper_noun(const TokenKind& k) { return on_metadata(k, corvel::is_proper_noun); }
bool is_pronoun(const TokenKind& k) { return on_metadata(k, corvel::is_pronoun); }
bool is_determiner(const TokenKind& k) { return on_metadata(k, corvel::is_determiner); }
bool is_adjective(const TokenKind& k) { return on_metadata(k, corvel::is_adjective); }
bool is_adverb(const TokenKind& k) { return on_metadata(k, corvel::is_adverb); }
bool is_conjunction(const TokenKind& k) { return on_metadata(k, corvel::is_conjunction); }
bool is_preposition(const TokenKind& k) {
  return on_metadata(k, [](const DictWordMetadata& m) { return m.preposition; });
}
bool is_auxiliary_verb(const TokenKind& k) { return on_metadata(k, corvel::is_auxiliary_verb); }
// Unlike the other form tests, this one takes missing information as a yes: a verb with no form
// set, or an empty one, counts as a lemma. A verb marked only PROGRESSIVE does not, and one marked
// both LEMMA and PROGRESSIVE does.
bool is_verb_lemma(const TokenKind& k) {
  return on_metadata(k, [](const DictWordMetadata& m) {
    if (!m.verb) return false;
    const auto& form = m.verb->verb_form;
    return !form || form->empty() || form->contains(verb_form::LEMMA);
  });
}
bool is_verb_progressive_form(const TokenKind& k) { return verb_form_has(k, verb_form::PROGRESSIVE); }
bool is_verb_past_participle(const TokenKind& k) { return verb_form_has(k, verb_form::PAST_PARTICIPLE); }
bool is_verb_third_person_singular_present(const TokenKind& k) {
  return verb_form_has(k, verb_form::THIRD_PERSON_SINGULAR);
}
}  // namespace token_kind

}  // namespace corvel
