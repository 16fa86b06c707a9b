/*
 * Reads an annotation list from JSON into two maps, affixes and properties, keyed by single
 * characters. The text first becomes a JSON tree; then each record type has a table of field
 * readers, which json::read_struct applies to the tree. Small factories build those readers from a
 * field name and a member pointer, and readers of nested records call each other down to the word
 * metadata. The first error travels back up as a Status and ends the read.
 */
#include "corvel/core/spell/annotation_form.h"

#include <array>

#include "corvel/core/json/struct_reader.h"
#include "corvel/core/spell/word_metadata_json.h"

namespace corvel {

using json::FieldReader;
using json::JsonValue;
using json::ReadContext;

namespace {

Status read_metadata_into(const ReadContext& c, const JsonValue& v, DictWordMetadata& out) {
  // Starts from fresh metadata, so nothing `out` held before can mix with what is read.
  out = DictWordMetadata{};
  return read_word_metadata(c, v, out);
}

template <typename T>
FieldReader<T> string_field(const char* name, std::string T::*member) {
  // The two flags say whether the field may be left out of an object and out of the array form.
  // Both false means it is required in either.
  return {name, false, false, [=](const ReadContext& c, const JsonValue& v, T& out) -> Status {
            auto s = json::read_string(c, v);
            if (!s) return Error{s.error()};
            out.*member = std::move(s).value();
            return ok_status();
          }};
}

template <typename T>
FieldReader<T> metadata_field(const char* name, DictWordMetadata T::*member) {
  return {name, false, false,
          [=](const ReadContext& c, const JsonValue& v, T& out) { return read_metadata_into(c, v, out.*member); }};
}

// One argument sets both flags: `cross_product` must be given, while `propagate` may be left out
// in either form.
template <typename T>
FieldReader<T> bool_field(const char* name, bool T::*member, bool has_default) {
  return {name, has_default, has_default, [=](const ReadContext& c, const JsonValue& v, T& out) -> Status {
            auto b = json::read_bool(c, v);
            if (!b) return Error{b.error()};
            out.*member = b.value();
            return ok_status();
          }};
}

// Reads a JSON array through `read_item`, keeping its order; an empty array gives an empty vector.
// Items are collected in a local vector, so an element that fails leaves the member as it was.
template <typename T, typename Item>
FieldReader<T> array_field(const char* name, std::vector<Item> T::*member,
                           Status (*read_item)(const ReadContext&, const JsonValue&, Item&)) {
  return {name, false, false, [=](const ReadContext& c, const JsonValue& v, T& out) -> Status {
            if (v.type != JsonValue::Type::Array) return c.invalid_type(v, "a sequence");
            std::vector<Item> items;
            items.reserve(v.items.size());
            for (const auto& element : v.items) {
              Item item{};
              Status s = read_item(c, element, item);
              if (!s) return s;
              items.push_back(std::move(item));
            }
            out.*member = std::move(items);
            return ok_status();
          }};
}

Status read_replacement(const ReadContext& c, const JsonValue& v, HumanReadableAffixReplacement& out) {
  using R = HumanReadableAffixReplacement;
  // Being static, the table is built on the first call and shared by later ones; the readers hold
  // only names and member pointers, no state of a single read.
  static const std::array<FieldReader<R>, 3> fields = {
      string_field("remove", &R::remove), string_field("add", &R::add), string_field("condition", &R::condition)};
  return json::read_struct<R>(c, v, "HumanReadableAffixReplacement", fields, out);
}

Status read_metadata_expansion(const ReadContext& c, const JsonValue& v, MetadataExpansion& out) {
  using E = MetadataExpansion;
  static const std::array<FieldReader<E>, 2> fields = {
      metadata_field("metadata", &E::metadata),
      // Left out of an object it means none; in the array form it must be given.
      FieldReader<E>{"if_base", true, false, [](const ReadContext& c, const JsonValue& v, E& out) -> Status {
                       // An explicit null clears the value. Anything else must read as metadata,
                       // and it goes through a local so that `if_base` is set only on success.
                       if (v.type == JsonValue::Type::Null) {
                         out.if_base.reset();
                         return ok_status();
                       }
                       DictWordMetadata m;
                       Status s = read_metadata_into(c, v, m);
                       if (!s) return s;
                       out.if_base = m;
                       return ok_status();
                     }}};
  return json::read_struct<E>(c, v, "MetadataExpansion", fields, out);
}

// The position of a name is cast straight to AffixKind, so this order has to follow the enum's
// values: "prefix" is position 1. Reordering either one alone would swap the kinds without an
// error.
constexpr std::array<std::string_view, 2> affix_kind_names = {"suffix", "prefix"};

// Reads one affix entry. Its two arrays hand each element to read_replacement or
// read_metadata_expansion, so an error deep in an element fails the entire entry.
Status read_expansion(const ReadContext& c, const JsonValue& v, HumanReadableExpansion& out) {
  using X = HumanReadableExpansion;
  static const std::array<FieldReader<X>, 5> fields = {
      FieldReader<X>{"kind", false, false, [](const ReadContext& c, const JsonValue& v, X& out) -> Status {
                       auto i = json::read_variant(c, v, "AffixKind", affix_kind_names);
                       if (!i) return Error{i.error()};
                       out.kind = static_cast<AffixKind>(i.value());
                       return ok_status();
                     }},
      bool_field("cross_product", &X::cross_product, false),
      array_field("replacements", &X::replacements, read_replacement),
      array_field("target", &X::target, read_metadata_expansion),
      metadata_field("base_metadata", &X::base_metadata)};
  return json::read_struct<X>(c, v, "HumanReadableExpansion", fields, out);
}

Status read_property(const ReadContext& c, const JsonValue& v, Property& out) {
  static const std::array<FieldReader<Property>, 2> fields = {
      bool_field("propagate", &Property::propagate, true), metadata_field("metadata", &Property::metadata)};
  return json::read_struct<Property>(c, v, "Property", fields, out);
}

// Shared by both top-level maps: turns a JSON object into a map from one character to a record,
// with `read_record` reading the entry's value.
template <typename Record>
Status read_char_map(const ReadContext& c, const JsonValue& v, std::map<Char, Record>& out,
                     Status (*read_record)(const ReadContext&, const JsonValue&, Record&)) {
  if (v.type != JsonValue::Type::Object) return c.invalid_type(v, "a map");
  std::map<Char, Record> result;
  for (const auto& [key, member] : v.members) {
    CharVec chars = chars_from_str(key);
    // The length is checked after conversion to Char, so an empty key and a key like "ab" are both
    // refused.
    if (chars.size() != 1) {
      // The key is wrapped as a JSON string only so that json::describe can word it for the
      // message. The error is placed at the entry's value, as the key is a bare string here.
      JsonValue as_string;
      as_string.type = JsonValue::Type::String;
      as_string.string = key;
      return c.at(member, "invalid value: " + json::describe(as_string) + ", expected a character");
    }
    Record record{};
    Status s = read_record(c, member, record);
    if (!s) return s;
    result[chars[0]] = std::move(record);  // a repeated key keeps the later entry
  }
  // Replaces the target only after all entries were read, so a failure midway leaves it unchanged.
  out = std::move(result);
  return ok_status();
}

}  // namespace

// The entry point. Text that is not valid JSON fails before any field is looked at. Both maps must
// be present, though either may be an empty object.
Result<HumanReadableAttributeList> read_annotation_text(std::string_view text) {
  auto tree = json::parse_json_tree(text);
  if (!tree) return Error{tree.error()};
  ReadContext ctx{text};
  using L = HumanReadableAttributeList;
  static const std::array<FieldReader<L>, 2> fields = {
      FieldReader<L>{"affixes", false, false,
                     [](const ReadContext& c, const JsonValue& v, L& out) {
                       return read_char_map<HumanReadableExpansion>(c, v, out.affixes, read_expansion);
                     }},
      FieldReader<L>{"properties", false, false, [](const ReadContext& c, const JsonValue& v, L& out) {
                       return read_char_map<Property>(c, v, out.properties, read_property);
                     }}};
  // Filled locally and returned only on success, so a caller never sees a list that is half read.
  L out;
  Status s = json::read_struct<L>(ctx, tree.value(), "HumanReadableAttributeList", fields, out);
  if (!s) return Error{s.error()};
  return out;
}

}  // namespace corvel
