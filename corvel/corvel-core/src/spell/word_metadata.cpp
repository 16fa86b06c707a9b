/*
 * Combines two metadata records for a word into one, letting values already set in the target win.
 * Both mutating merges and the copying one go through fill_unset_from, which passes optional parts
 * to merge_part, then fill_part, then fill for single optionals. Bit sets and plain bools have no
 * unset state, so they are united instead. A separate lookup reduces a dialect set to one display
 * name.
 */
#include "corvel/core/spell/word_metadata.h"

#include <utility>

namespace corvel {

std::string_view dialect_display_name(DialectFlags dialects) {
  // American (bit 1) is the fallback, so the search starts at Canadian.
  static constexpr std::pair<DialectFlags, std::string_view> kNames[] = {
      {dialect_flags::CANADIAN, "Canadian"},
      {dialect_flags::AUSTRALIAN, "Australian"},
      {dialect_flags::BRITISH, "British"},
      {dialect_flags::INDIAN, "Indian"},
  };
  // Table order decides when several dialects are set: Canadian plus British gives "Canadian".
  for (const auto& [flag, name] : kNames) {
    if (dialects.intersects(flag)) return name;
  }
  return "American";
}

namespace {

// An explicit false counts as set, so it survives an incoming true; only nullopt is replaced.
template <typename T>
void fill(std::optional<T>& mine, const std::optional<T>& theirs) {
  if (!mine) mine = theirs;
}

void fill_part(NounData& a, const NounData& b) {
  fill(a.is_proper, b.is_proper);
  fill(a.is_singular, b.is_singular);
  fill(a.is_plural, b.is_plural);
  fill(a.is_countable, b.is_countable);
  fill(a.is_mass, b.is_mass);
  fill(a.is_possessive, b.is_possessive);
}

void fill_part(PronounData& a, const PronounData& b) {
  fill(a.is_personal, b.is_personal);
  fill(a.is_singular, b.is_singular);
  fill(a.is_plural, b.is_plural);
  fill(a.is_possessive, b.is_possessive);
  fill(a.is_reflexive, b.is_reflexive);
  fill(a.person, b.person);
  fill(a.is_subject, b.is_subject);
  fill(a.is_object, b.is_object);
}

void fill_part(VerbData& a, const VerbData& b) {
  fill(a.is_linking, b.is_linking);
  fill(a.is_auxiliary, b.is_auxiliary);
  // Two known form sets are united, so PAST merged with PROGRESSIVE keeps both bits.
  if (a.verb_form && b.verb_form) {
    *a.verb_form |= *b.verb_form;
  } else {
    fill(a.verb_form, b.verb_form);
  }
}

void fill_part(AdjectiveData& a, const AdjectiveData& b) { fill(a.degree, b.degree); }

void fill_part(AdverbData& a, const AdverbData& b) {
  fill(a.is_manner, b.is_manner);
  fill(a.is_frequency, b.is_frequency);
  fill(a.is_degree, b.is_degree);
}

void fill_part(DeterminerData& a, const DeterminerData& b) {
  fill(a.is_demonstrative, b.is_demonstrative);
  fill(a.is_possessive, b.is_possessive);
  fill(a.is_quantifier, b.is_quantifier);
}

void fill_part(AffixData& a, const AffixData& b) {
  fill(a.is_prefix, b.is_prefix);
  fill(a.is_suffix, b.is_suffix);
}

// A part missing from `a` is copied whole, and a part missing from `b` changes nothing.
template <typename Part>
void merge_part(std::optional<Part>& a, const std::optional<Part>& b) {
  if (!a) {
    a = b;
  } else if (b) {
    fill_part(*a, *b);
  }
}

}  // namespace

void DictWordMetadata::fill_unset_from(const DictWordMetadata& other) {
  merge_part(noun, other.noun);
  merge_part(pronoun, other.pronoun);
  merge_part(verb, other.verb);
  merge_part(adjective, other.adjective);
  merge_part(adverb, other.adverb);
  if (!conjunction) conjunction = other.conjunction;
  merge_part(determiner, other.determiner);
  merge_part(affix, other.affix);
  preposition = preposition || other.preposition;
  fill(swear, other.swear);
  dialects |= other.dialects;
  orth_info |= other.orth_info;
  common = common || other.common;
  fill(derived_from, other.derived_from);
  fill(np_member, other.np_member);
  fill(pos_tag, other.pos_tag);
}

void DictWordMetadata::merge_entry_from(const DictWordMetadata& other) {
  // An empty dialect set stands for every dialect. This must be read before the fill, because the
  // union of empty and BRITISH would be just BRITISH and would narrow the word; the reset below
  // restores the empty set.
  const bool every_dialect = dialects.empty() || other.dialects.empty();
  fill_unset_from(other);
  if (every_dialect) dialects = DialectFlags{};
}

DictWordMetadata DictWordMetadata::fill_unset_into(const DictWordMetadata& other) const {
  DictWordMetadata copy = *this;
  copy.fill_unset_from(other);
  return copy;
}

}  // namespace corvel
