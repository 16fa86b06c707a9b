/*
 * Reads enum variants, booleans and strings out of a parsed JSON tree, turning a mismatch into an
 * error built by the ReadContext from the offending value.
 */
#include "corvel/core/json/struct_reader.h"

namespace corvel::json {

namespace {
Error unknown_variant(const ReadContext& ctx, const JsonValue& at, const std::string& name,
                      std::span<const std::string_view> names) {
  std::string msg = "unknown variant `" + name + "`, expected ";
  // A single permitted name is given directly; otherwise the message lists them all in the order
  // of names.
  if (names.size() == 1) {
    msg += "`" + std::string(names[0]) + "`";
  } else {
    msg += "one of ";
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (i) msg += ", ";
      msg += "`" + std::string(names[i]) + "`";
    }
  }
  return ctx.at(at, msg);
}
}  // namespace

// Returns the index of the variant in names, so the order of that list must agree with what the
// caller maps the index to. With the names "a" and "b", both "b" and {"b": null} give 1.
Result<std::size_t> read_variant(const ReadContext& ctx, const JsonValue& value, std::string_view enum_name,
                                 std::span<const std::string_view> names) {
  // Points into value and avoids a copy; each branch below either sets it or returns.
  const std::string* name = nullptr;
  if (value.type == JsonValue::Type::String) {
    name = &value.string;
  } else if (value.type == JsonValue::Type::Object && value.members.size() == 1 &&
             value.members[0].second.type == JsonValue::Type::Null) {
    name = &value.members[0].first;
  } else {
    return ctx.invalid_type(value, "enum " + std::string(enum_name));
  }
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i] == *name) return i;
  }
  return unknown_variant(ctx, value, *name, names);
}

Result<bool> read_bool(const ReadContext& ctx, const JsonValue& value) {
  if (value.type != JsonValue::Type::Bool) return ctx.invalid_type(value, "a boolean");
  return value.boolean;
}

Result<std::string> read_string(const ReadContext& ctx, const JsonValue& value) {
  if (value.type != JsonValue::Type::String) return ctx.invalid_type(value, "a string");
  return value.string;
}

}  // namespace corvel::json
