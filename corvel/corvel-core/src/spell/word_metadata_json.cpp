/*
 * Turns JSON text into a DictWordMetadata record. The text is parsed into a tree, and the tree is
 * then read through tables of field readers, each tying a JSON key to a struct member. Nested
 * parts of speech have tables of their own and go through the same json::read_struct call. Flag
 * sets arrive as `|` separated text and are decoded by parse_flag_string. The first error stops a
 * reader and travels back up through the Status and Result values.
 */
#include "corvel/core/spell/word_metadata_json.h"

#include "corvel/core/spell/orthography.h"

#include <array>

namespace corvel {

using json::FieldReader;
using json::JsonValue;
using json::ReadContext;

namespace {

// The position in the array is the bit number, so BRITISH at index 3 becomes 1 << 3 = 8. The order
// must agree with the flag constants.
constexpr std::array<std::string_view, 5> dialect_names = {"AMERICAN", "CANADIAN", "AUSTRALIAN", "BRITISH",
                                                           "INDIAN"};
constexpr std::array<std::string_view, 6> verb_form_names = {"LEMMA", "PAST", "PRETERITE", "PAST_PARTICIPLE",
                                                             "PROGRESSIVE", "THIRD_PERSON_SINGULAR"};
// For these two lists the index itself is cast to the enum, so "Third" becomes the enumerator with
// value 2. The order must follow the enumerator values.
constexpr std::array<std::string_view, 3> person_names = {"First", "Second", "Third"};
constexpr std::array<std::string_view, 3> degree_names = {"Positive", "Comparative", "Superlative"};

// Returns a view into the input, so the caller's text must outlive it. Text made only of
// whitespace gives an empty view. For " ab " the ends are 1 and 2, giving a length of 2 - 1 + 1 =
// 2.
std::string_view trim(std::string_view s) {
  const char* ws = " \t\n\r\f\v";
  auto b = s.find_first_not_of(ws);
  if (b == std::string_view::npos) return {};
  auto e = s.find_last_not_of(ws);
  return s.substr(b, e - b + 1);
}

}  // namespace

// Unites the pieces between bars, each a name or a hex number. With the verb form names, "PAST |
// 0x10" gives 2 | 16 = 18. Only hex pieces are checked against width_bits, so the name table
// itself must fit the width.
Result<std::uint64_t> parse_flag_string(std::string_view text, std::span<const std::string_view> names,
                                        unsigned width_bits) {
  std::string_view body = trim(text);
  std::uint64_t bits = 0;
  // Blank text is a valid empty set, unlike a blank piece beside a bar, which fails inside the
  // loop.
  if (body.empty()) return bits;
  // Shifting a 64-bit value by 64 is undefined, hence the separate case. A width of 8 gives a
  // limit of 255.
  const std::uint64_t limit = width_bits >= 64 ? UINT64_MAX : ((std::uint64_t{1} << width_bits) - 1);
  std::size_t start = 0;
  while (true) {
    std::size_t bar = body.find('|', start);
    std::string_view piece = trim(body.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start));
    // Catches "PAST|" and "PAST||LEMMA", where a bar has nothing on one side.
    if (piece.empty()) return fail("encountered empty flag");
    // Hex lets a set carry bits that have no name in the table. The prefix must be a lowercase
    // "0x", though the digits may be in either case.
    if (piece.starts_with("0x")) {
      std::string_view digits = piece.substr(2);
      std::uint64_t v = 0;
      // A bare "0x" has no digits and must fail instead of reading as zero.
      bool ok = !digits.empty();
      for (char c : digits) {
        int d = (c >= '0' && c <= '9') ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
        // Tested before the shift: once v exceeds UINT64_MAX >> 4, moving it up four bits would
        // drop its top digit. Sixteen significant digits therefore pass and a seventeenth fails,
        // while leading zeros cost nothing.
        if (d < 0 || v > (UINT64_MAX >> 4)) {
          ok = false;
          break;
        }
        v = (v << 4) | static_cast<std::uint64_t>(d);
      }
      if (!ok || v > limit) return fail("invalid hex flag `" + std::string(piece) + "`");
      bits |= v;
    } else {
      bool found = false;
      for (std::size_t i = 0; i < names.size(); ++i) {
        // Names match exactly, including case, so "past" is rejected.
        if (names[i] == piece) {
          bits |= std::uint64_t{1} << i;
          found = true;
          break;
        }
      }
      if (!found) return fail("unrecognized named flag `" + std::string(piece) + "`");
    }
    if (bar == std::string_view::npos) break;
    start = bar + 1;
  }
  return bits;
}

namespace {

template <typename F>
Status read_flag_set(const ReadContext& ctx, const JsonValue& v, std::span<const std::string_view> names, F& out) {
  if (v.type != JsonValue::Type::String) return ctx.invalid_type(v, "a string value of `|` separated flags");
  // The width comes from the target's own storage. For a one-byte field 0x100 exceeds 255 and is
  // reported, where the cast below would have silently turned it into 0.
  auto bits = parse_flag_string(v.string, names, sizeof(out.bits) * 8);
  if (!bits) return ctx.at(v, bits.error());
  out.bits = static_cast<decltype(out.bits)>(bits.value());
  return ok_status();
}

// Keeps three states apart: null clears the flag to unset, while true and false are both stored as
// set values.
Status read_opt_flag(const ReadContext& ctx, const JsonValue& v, OptFlag& out) {
  if (v.type == JsonValue::Type::Null) {
    out.reset();
    return ok_status();
  }
  auto b = json::read_bool(ctx, v);
  if (!b) return Error{b.error()};
  out = b.value();
  return ok_status();
}

template <typename T>
FieldReader<T> flag_field(const char* name, OptFlag T::*member, bool array_default = false) {
  // The member pointer is captured by value, so the reader stays usable after this function
  // returns.
  return {name, true, array_default, [member](const ReadContext& c, const JsonValue& v, T& out) {
            return read_opt_flag(c, v, out.*member);
          }};
}

template <typename T, typename E, std::size_t N>
FieldReader<T> enum_field(const char* name, std::optional<E> T::*member, const char* enum_name,
                          const std::array<std::string_view, N>& names) {
  // The name array is captured by reference and must outlive the reader. Readers end up in
  // function-level static tables, so pass only arrays with static storage, as the callers here do.
  return {name, true, false, [=, &names](const ReadContext& c, const JsonValue& v, T& out) -> Status {
            if (v.type == JsonValue::Type::Null) {
              (out.*member).reset();
              return ok_status();
            }
            auto i = json::read_variant(c, v, enum_name, names);
            if (!i) return Error{i.error()};
            // The cast relies on read_variant returning the index of the matched name, in
            // enumerator order.
            out.*member = static_cast<E>(i.value());
            return ok_status();
          }};
}

template <typename T, typename P>
FieldReader<T> part_field(const char* name, std::optional<P> T::*member,
                          Status (*read)(const ReadContext&, const JsonValue&, P&)) {
  return {name, true, false, [=](const ReadContext& c, const JsonValue& v, T& out) -> Status {
            if (v.type == JsonValue::Type::Null) {
              (out.*member).reset();
              return ok_status();
            }
            // The part is read into a fresh local and stored only on success. A failed read leaves
            // the member as it was, and a successful one replaces the whole part, so no old fields
            // remain mixed in.
            P part{};
            Status s = read(c, v, part);
            if (!s) return s;
            out.*member = part;
            return ok_status();
          }};
}

template <typename T>
FieldReader<T> bool_field(const char* name, bool T::*member) {
  // A plain bool cannot be unset, so null gets no branch of its own and goes to json::read_bool
  // like any other value.
  return {name, true, true, [=](const ReadContext& c, const JsonValue& v, T& out) -> Status {
            auto b = json::read_bool(c, v);
            if (!b) return Error{b.error()};
            out.*member = b.value();
            return ok_status();
          }};
}

Status read_noun(const ReadContext& c, const JsonValue& v, NounData& out) {
  // Built on the first call and reused afterwards; the readers keep no state between calls. The
  // other part readers follow the same pattern. The array length is written out, so a new key also
  // means raising the count.
  static const std::array<FieldReader<NounData>, 6> fields = {
      flag_field("is_proper", &NounData::is_proper),       flag_field("is_singular", &NounData::is_singular),
      flag_field("is_plural", &NounData::is_plural),       flag_field("is_countable", &NounData::is_countable),
      flag_field("is_mass", &NounData::is_mass),           flag_field("is_possessive", &NounData::is_possessive)};
  return json::read_struct<NounData>(c, v, "NounData", fields, out);
}

Status read_pronoun(const ReadContext& c, const JsonValue& v, PronounData& out) {
  static const std::array<FieldReader<PronounData>, 8> fields = {
      flag_field("is_personal", &PronounData::is_personal),
      flag_field("is_singular", &PronounData::is_singular),
      flag_field("is_plural", &PronounData::is_plural),
      flag_field("is_possessive", &PronounData::is_possessive),
      flag_field("is_reflexive", &PronounData::is_reflexive),
      enum_field("person", &PronounData::person, "Person", person_names),
      flag_field("is_subject", &PronounData::is_subject),
      flag_field("is_object", &PronounData::is_object)};
  return json::read_struct<PronounData>(c, v, "PronounData", fields, out);
}

Status read_verb(const ReadContext& c, const JsonValue& v, VerbData& out) {
  static const std::array<FieldReader<VerbData>, 3> fields = {
      flag_field("is_linking", &VerbData::is_linking), flag_field("is_auxiliary", &VerbData::is_auxiliary),
      FieldReader<VerbData>{"verb_form", true, true, [](const ReadContext& c, const JsonValue& v, VerbData& out) -> Status {
                              // Null means that the form is unknown, whereas blank text gives a
                              // form that is present but has no bits.
                              if (v.type == JsonValue::Type::Null) {
                                out.verb_form.reset();
                                return ok_status();
                              }
                              // Read into a local first so that a bad flag leaves out.verb_form
                              // untouched.
                              VerbForm form;
                              Status s = read_flag_set(c, v, verb_form_names, form);
                              if (!s) return s;
                              out.verb_form = form;
                              return ok_status();
                            }}};
  return json::read_struct<VerbData>(c, v, "VerbData", fields, out);
}

Status read_adjective(const ReadContext& c, const JsonValue& v, AdjectiveData& out) {
  static const std::array<FieldReader<AdjectiveData>, 1> fields = {
      enum_field("degree", &AdjectiveData::degree, "Degree", degree_names)};
  return json::read_struct<AdjectiveData>(c, v, "AdjectiveData", fields, out);
}

Status read_adverb(const ReadContext& c, const JsonValue& v, AdverbData& out) {
  static const std::array<FieldReader<AdverbData>, 3> fields = {
      flag_field("is_manner", &AdverbData::is_manner), flag_field("is_frequency", &AdverbData::is_frequency),
      flag_field("is_degree", &AdverbData::is_degree)};
  return json::read_struct<AdverbData>(c, v, "AdverbData", fields, out);
}

Status read_conjunction(const ReadContext& c, const JsonValue& v, ConjunctionData& out) {
  // There are no fields to read; that the part is present at all is the whole information.
  return json::read_struct<ConjunctionData>(c, v, "ConjunctionData", {}, out);
}

Status read_determiner(const ReadContext& c, const JsonValue& v, DeterminerData& out) {
  static const std::array<FieldReader<DeterminerData>, 3> fields = {
      flag_field("is_demonstrative", &DeterminerData::is_demonstrative),
      flag_field("is_possessive", &DeterminerData::is_possessive),
      flag_field("is_quantifier", &DeterminerData::is_quantifier)};
  return json::read_struct<DeterminerData>(c, v, "DeterminerData", fields, out);
}

Status read_affix(const ReadContext& c, const JsonValue& v, AffixData& out) {
  static const std::array<FieldReader<AffixData>, 2> fields = {
      flag_field("is_prefix", &AffixData::is_prefix), flag_field("is_suffix", &AffixData::is_suffix)};
  return json::read_struct<AffixData>(c, v, "AffixData", fields, out);
}

Status read_word_id(const ReadContext& c, const JsonValue& v, WordId& out) {
  static const std::array<FieldReader<WordId>, 1> fields = {
      FieldReader<WordId>{"hash", false, false, [](const ReadContext& c, const JsonValue& v, WordId& out) -> Status {
                            // A non-negative integer may arrive under either tag, and both give
                            // the same hash. A negative number has the right type but a bad value,
                            // so -1 gets the value error, while a string gets the type error.
                            if (v.type == JsonValue::Type::UInt) {
                              out.hash = v.uint_value;
                            } else if (v.type == JsonValue::Type::Int && v.int_value >= 0) {
                              out.hash = static_cast<std::uint64_t>(v.int_value);
                            } else if (v.type == JsonValue::Type::Int) {
                              return c.at(v, "invalid value: " + json::describe(v) + ", expected u64");
                            } else {
                              return c.invalid_type(v, "u64");
                            }
                            return ok_status();
                          }}};
  return json::read_struct<WordId>(c, v, "WordId", fields, out);
}

// The span is copied into the reader but the names it points at are not, so they need static
// storage.
template <typename F>
FieldReader<DictWordMetadata> flag_set_field(const char* name, F DictWordMetadata::*member,
                                             std::span<const std::string_view> names) {
  return {name, true, true, [=](const ReadContext& c, const JsonValue& v, DictWordMetadata& out) {
            return read_flag_set(c, v, names, out.*member);
          }};
}

}  // namespace

// Members are written into `out` one at a time, so after a failure it may be partly filled and
// should not be used.
Status read_word_metadata(const ReadContext& c, const JsonValue& v, DictWordMetadata& out) {
  using M = DictWordMetadata;
  static const std::array<FieldReader<M>, 16> fields = {
      part_field("noun", &M::noun, read_noun),
      part_field("pronoun", &M::pronoun, read_pronoun),
      part_field("verb", &M::verb, read_verb),
      part_field("adjective", &M::adjective, read_adjective),
      part_field("adverb", &M::adverb, read_adverb),
      part_field("conjunction", &M::conjunction, read_conjunction),
      part_field("determiner", &M::determiner, read_determiner),
      part_field("affix", &M::affix, read_affix),
      bool_field("preposition", &M::preposition),
      flag_field("swear", &M::swear),
      flag_set_field("dialects", &M::dialects, dialect_names),
      flag_set_field("orth_info", &M::orth_info, orthography_flag_names),
      bool_field("common", &M::common),
      [] {
        // part_field fixes array_default at false, so this one reader is adjusted on a local copy
        // before it enters the table.
        auto f = part_field("derived_from", &M::derived_from, read_word_id);
        f.array_default = true;
        return f;
      }(),
      flag_field("np_member", &M::np_member),
      FieldReader<M>{"pos_tag", true, false, [](const ReadContext& c, const JsonValue& v, M& out) -> Status {
                       if (v.type == JsonValue::Type::Null) {
                         out.pos_tag.reset();
                         return ok_status();
                       }
                       auto i = json::read_variant(c, v, "UPOS", upos_names);
                       if (!i) return Error{i.error()};
                       // The index in upos_names becomes the enum value, so that list must keep
                       // the order of UPOS.
                       out.pos_tag = static_cast<UPOS>(i.value());
                       return ok_status();
                     }}};
  return json::read_struct<M>(c, v, "DictWordMetadata", fields, out);
}

Result<DictWordMetadata> read_word_metadata_json(std::string_view text) {
  auto tree = json::parse_json_tree(text);
  if (!tree) return Error{tree.error()};
  ReadContext ctx{text};
  DictWordMetadata out;
  // If this fails, the partly filled record is dropped and only the error goes back.
  Status s = read_word_metadata(ctx, tree.value(), out);
  if (!s) return Error{s.error()};
  return out;
}

}  // namespace corvel
