#pragma once
// @internal Reading records from a JSON tree, strictly: a record is an
// object of its field names (unknown members skipped, a repeated known
// member an error) or an array of its fields in declared order.

#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "corvel/core/json/json_tree.h"

namespace corvel::json {

/// Where errors are placed: the whole text, for line and column.
struct ReadContext {
  std::string_view text;
  Error at(const JsonValue& v, const std::string& message) const {
    return Error{message + " at " + position_text(text, v.offset)};
  }
  Error invalid_type(const JsonValue& v, std::string_view expected) const {
    return at(v, "invalid type: " + describe(v) + ", expected " + std::string(expected));
  }
};

/// One field of a record type T.
template <typename T>
struct FieldReader {
  const char* name;
  /// May the member be left out of the object form?
  bool object_default;
  /// May the element be left out at the end of the array form?
  bool array_default;
  std::function<Status(const ReadContext&, const JsonValue&, T&)> read;
};

/// Reads a record of type T from `value` in object or array form.
/// `type_name` is the record's name in errors ("NounData").
template <typename T>
Status read_struct(const ReadContext& ctx, const JsonValue& value, std::string_view type_name,
                   std::span<const FieldReader<T>> fields, T& out) {
  const std::string expected = "struct " + std::string(type_name);
  if (value.type == JsonValue::Type::Object) {
    std::vector<bool> seen(fields.size(), false);
    for (const auto& [key, member] : value.members) {
      for (std::size_t f = 0; f < fields.size(); ++f) {
        if (key != fields[f].name) continue;
        if (seen[f]) return ctx.at(member, "duplicate field `" + key + "`");
        seen[f] = true;
        Status s = fields[f].read(ctx, member, out);
        if (!s) return s;
        break;
      }
    }
    for (std::size_t f = 0; f < fields.size(); ++f) {
      if (!seen[f] && !fields[f].object_default) {
        return ctx.at(value, std::string("missing field `") + fields[f].name + "`");
      }
    }
    return ok_status();
  }
  if (value.type == JsonValue::Type::Array) {
    const auto& items = value.items;
    if (items.size() > fields.size()) {
      return ctx.at(value, "invalid length " + std::to_string(items.size()) + ", expected fewer elements in array");
    }
    for (std::size_t f = 0; f < items.size(); ++f) {
      Status s = fields[f].read(ctx, items[f], out);
      if (!s) return s;
    }
    for (std::size_t f = items.size(); f < fields.size(); ++f) {
      if (!fields[f].array_default) {
        std::string len_text = expected + " with " + std::to_string(fields.size()) +
                               (fields.size() == 1 ? " element" : " elements");
        return ctx.at(value, "invalid length " + std::to_string(f) + ", expected " + len_text);
      }
    }
    return ok_status();
  }
  return ctx.invalid_type(value, expected);
}

/// Reads an enumeration value given by name: a string, or an object with
/// exactly one member named by the value and holding null.
Result<std::size_t> read_variant(const ReadContext& ctx, const JsonValue& value, std::string_view enum_name,
                                 std::span<const std::string_view> names);

/// true or false.
Result<bool> read_bool(const ReadContext& ctx, const JsonValue& value);
/// A JSON string.
Result<std::string> read_string(const ReadContext& ctx, const JsonValue& value);

}  // namespace corvel::json
