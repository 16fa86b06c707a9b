#pragma once
// The grammatical description of one English word form. Records are small
// flat values (no heap data) so every word token can carry its own copy.
// An optional flag has three states: unset, false, true; only true "holds".

#include <cstdint>
#include <optional>
#include <string_view>

#include "corvel/core/spell/upos.h"

namespace corvel {

/// A three-state flag: unset (nullopt), false or true.
using OptFlag = std::optional<bool>;

/// Whether an optional flag holds (is set and true).
constexpr bool holds(OptFlag flag) { return flag.value_or(false); }

enum class Person : std::uint8_t { First, Second, Third };
enum class Degree : std::uint8_t { Positive, Comparative, Superlative };

/// One English dialect (a single bit of `DialectFlags`).
enum class Dialect : std::uint8_t { American = 1, Canadian = 2, Australian = 4, British = 8, Indian = 16 };

/// A set of named bits. Raw bits that no name covers are kept.
template <typename Bits, typename Tag>
struct FlagSet {
  Bits bits = 0;
  constexpr bool contains(FlagSet other) const { return (bits & other.bits) == other.bits; }
  constexpr bool intersects(FlagSet other) const { return (bits & other.bits) != 0; }
  constexpr bool empty() const { return bits == 0; }
  constexpr FlagSet operator|(FlagSet other) const { return FlagSet{static_cast<Bits>(bits | other.bits)}; }
  constexpr FlagSet& operator|=(FlagSet other) {
    bits = static_cast<Bits>(bits | other.bits);
    return *this;
  }
  constexpr bool operator==(const FlagSet&) const = default;
};

struct DialectTag {};
struct VerbFormTag {};
struct OrthographyTag {};

/// The dialects a word form is marked for (8 bits).
using DialectFlags = FlagSet<std::uint8_t, DialectTag>;
/// Verb forms (32 bits); one form can be several at once.
using VerbForm = FlagSet<std::uint32_t, VerbFormTag>;
/// The shape of a stored spelling (16 bits).
using OrthographyFlags = FlagSet<std::uint16_t, OrthographyTag>;

namespace dialect_flags {
inline constexpr DialectFlags AMERICAN{1}, CANADIAN{2}, AUSTRALIAN{4}, BRITISH{8}, INDIAN{16};
}
namespace verb_form {
inline constexpr VerbForm LEMMA{1}, PAST{2}, PRETERITE{4}, PAST_PARTICIPLE{8}, PROGRESSIVE{16},
    THIRD_PERSON_SINGULAR{32};
}
namespace orth {
inline constexpr OrthographyFlags LOWERCASE{1}, TITLECASE{2}, ALLCAPS{4}, LOWER_CAMEL{8}, UPPER_CAMEL{16},
    MULTIWORD{32}, HYPHENATED{64}, APOSTROPHE{128}, ROMAN_NUMERALS{256};
}

/// The flag set of one dialect.
constexpr DialectFlags dialect_flag(Dialect d) { return DialectFlags{static_cast<std::uint8_t>(d)}; }

/// The name of the lowest dialect set among Canadian, Australian, British
/// and Indian: "Canadian", "Australian", "British" or "Indian". A set of
/// American alone, an empty set and bits that name no dialect all read
/// "American", the dialect a word list without marks is written in.
std::string_view dialect_display_name(DialectFlags dialects);
/// The same name for one dialect.
inline std::string_view dialect_display_name(Dialect dialect) { return dialect_display_name(dialect_flag(dialect)); }

/// Whether a word marked for `dialects` belongs to `dialect`: a word with
/// no mark belongs to every dialect, a marked one to its marked dialects.
constexpr bool is_in_dialect(DialectFlags dialects, Dialect dialect) {
  return dialects.empty() || dialects.intersects(dialect_flag(dialect));
}

struct NounData {
  OptFlag is_proper, is_singular, is_plural, is_countable, is_mass, is_possessive;
  bool operator==(const NounData&) const = default;
};

struct PronounData {
  OptFlag is_personal, is_singular, is_plural, is_possessive, is_reflexive;
  std::optional<Person> person;
  OptFlag is_subject, is_object;
  bool operator==(const PronounData&) const = default;
};

struct VerbData {
  OptFlag is_linking, is_auxiliary;
  std::optional<VerbForm> verb_form;
  bool operator==(const VerbData&) const = default;
};

struct AdjectiveData {
  std::optional<Degree> degree;
  bool operator==(const AdjectiveData&) const = default;
};

struct AdverbData {
  OptFlag is_manner, is_frequency, is_degree;
  bool operator==(const AdverbData&) const = default;
};

/// No fields: its presence is the whole information.
struct ConjunctionData {
  bool operator==(const ConjunctionData&) const = default;
};

struct DeterminerData {
  OptFlag is_demonstrative, is_possessive, is_quantifier;
  bool operator==(const DeterminerData&) const = default;
};

struct AffixData {
  OptFlag is_prefix, is_suffix;
  bool operator==(const AffixData&) const = default;
};

/// A word's identity: `word_hash` of its spelling.
struct WordId {
  std::uint64_t hash = 0;
  bool operator==(const WordId&) const = default;
};

/// The metadata of one word form; 16 fields in declared order.
struct DictWordMetadata {
  std::optional<NounData> noun;
  std::optional<PronounData> pronoun;
  std::optional<VerbData> verb;
  std::optional<AdjectiveData> adjective;
  std::optional<AdverbData> adverb;
  std::optional<ConjunctionData> conjunction;
  std::optional<DeterminerData> determiner;
  std::optional<AffixData> affix;
  bool preposition = false;
  OptFlag swear;
  DialectFlags dialects;
  OrthographyFlags orth_info;
  bool common = false;
  std::optional<WordId> derived_from;
  /// On a token's copy: the word belongs to a noun phrase.
  OptFlag np_member;
  /// On a token's copy: the word's part-of-speech tag.
  std::optional<UPOS> pos_tag;

  /// Equality field by field: unset differs from false, an absent part
  /// from a present part with all flags unset.
  bool operator==(const DictWordMetadata&) const = default;

  /// Merges `other` into this record: this record wins every conflict, its
  /// unset fields are filled from `other`, flag sets and bools are united.
  void fill_unset_from(const DictWordMetadata& other);
  /// A copy of this record merged with `other`; both stay unchanged.
  DictWordMetadata fill_unset_into(const DictWordMetadata& other) const;
  /// Merges the record of another entry of the same spelling into this one,
  /// as `fill_unset_from` does, except for the dialects: an entry marked for
  /// no dialect is valid in every dialect, so the merged entry is too; two
  /// entries marked for dialects give their union. (Within one entry no mark
  /// yet means unknown, and `fill_unset_from` adds the marks it meets.)
  void merge_entry_from(const DictWordMetadata& other);

  /// The tag the record implies by itself: `pos_tag` when set, else the
  /// one part of speech it can be (none when it can be none or several).
  std::optional<UPOS> infer_pos_tag() const;
  /// How many of the 45 record predicates answer differently for a and b.
  static std::uint32_t difference_count(const DictWordMetadata& a, const DictWordMetadata& b);
};

}  // namespace corvel
