#pragma once
// A JSON tree that keeps every member of an object, repeated ones too, in
// document order, with each value's position in the text. Built through
// nlohmann-json's SAX interface: its ordinary parse keeps only one of two
// repeated members, and the engine's readers must reject repeats.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "corvel/core/base/result.h"

namespace corvel::json {

struct JsonValue {
  enum class Type { Null, Bool, Int, UInt, Float, String, Array, Object };
  Type type = Type::Null;
  bool boolean = false;
  std::int64_t int_value = 0;
  std::uint64_t uint_value = 0;
  double float_value = 0;
  std::string string;
  std::vector<JsonValue> items;
  std::vector<std::pair<std::string, JsonValue>> members;
  /// Byte offset in the text just after the value's first token.
  std::size_t offset = 0;
};

/// Parses one JSON value followed by nothing but white space. Nesting
/// deeper than 256 levels fails.
Result<JsonValue> parse_json_tree(std::string_view text);

/// "line L column C" (1-based; the column counts chars) of a byte offset.
std::string position_text(std::string_view text, std::size_t offset);

/// How a value is named in "invalid type" errors: "null", "boolean
/// `true`", "integer `5`", "floating point `1.5`", "string \"x\"",
/// "sequence", "map".
std::string describe(const JsonValue& value);

}  // namespace corvel::json
