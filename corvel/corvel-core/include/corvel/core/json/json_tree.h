#pragma once
// A JSON tree that keeps every member of an object, repeated ones too, in
// document order, with each value's position in the text. Built through
// nlohmann-json's SAX interface: its ordinary parse keeps only one of two
// repeated members, and the engine's readers must reject repeats.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "corvel/core/base/result.h"

namespace corvel::json {

struct JsonValue {
  enum class Type { Null, Bool, Int, UInt, Float, String, Array, Object };
  // Declared here and defaulted where the type is whole: a member vector of
  // pairs holding this type cannot have its destructor made inline while
  // the type is still being defined (clang refuses it).
  JsonValue();
  JsonValue(const JsonValue&);
  JsonValue(JsonValue&&) noexcept;
  JsonValue& operator=(const JsonValue&);
  JsonValue& operator=(JsonValue&&) noexcept;
  ~JsonValue();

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

/// Parses one JSON value followed by nothing but white space. Arrays and
/// objects nested deeper than `max_depth` levels fail.
Result<JsonValue> parse_json_tree(std::string_view text, std::size_t max_depth = 256);

/// The value as a signed 64-bit integer, or nothing for any other value (a
/// fraction, or an integer outside the range).
std::optional<std::int64_t> as_int64(const JsonValue& value);

/// The value as an unsigned 64-bit integer, or nothing.
std::optional<std::uint64_t> as_uint64(const JsonValue& value);

/// The fields of one record, found by name in an object (in any order;
/// unknown members skipped) or by position in an array of exactly the
/// fields in declared order. A missing or repeated field is an error naming
/// `record` and the field.
Result<std::vector<const JsonValue*>> record_fields(const JsonValue& value, std::string_view record,
                                                    const std::vector<std::string_view>& fields);

/// "line L column C" (1-based; the column counts chars) of a byte offset.
std::string position_text(std::string_view text, std::size_t offset);

/// How a value is named in "invalid type" errors: "null", "boolean
/// `true`", "integer `5`", "floating point `1.5`", "string \"x\"",
/// "sequence", "map".
std::string describe(const JsonValue& value);

}  // namespace corvel::json
