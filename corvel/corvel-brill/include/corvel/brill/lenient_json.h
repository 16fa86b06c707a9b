#pragma once
// A JSON tree for the engine's built-in data. Unlike a plain JSON library it
// keeps every member of an object, repeated ones included, in their order, so
// that readers of records can tell a repeated field (an error) from a map whose
// later entries replace earlier ones.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "corvel/core/base/result.h"

namespace corvel {

/// @internal One JSON value of built-in data.
struct JsonValue {
  struct Null {};
  /// An integer that fits in 64 bits; `negative` tells how to read `bits`.
  struct Integer {
    bool negative = false;
    std::uint64_t magnitude = 0;
  };
  using Array = std::vector<JsonValue>;
  using Object = std::vector<std::pair<std::string, JsonValue>>;

  std::variant<Null, bool, Integer, double, std::string, Array, Object> value;

  bool is_object() const { return std::holds_alternative<Object>(value); }
  bool is_array() const { return std::holds_alternative<Array>(value); }
  bool is_string() const { return std::holds_alternative<std::string>(value); }
  const Object& object() const { return std::get<Object>(value); }
  const Array& array() const { return std::get<Array>(value); }
  const std::string& string() const { return std::get<std::string>(value); }
  /// The value as a signed 64-bit integer, or nothing for any other value
  /// (a fraction, or an integer outside the range).
  std::optional<std::int64_t> as_int64() const;
  /// The value as an unsigned 64-bit integer, or nothing.
  std::optional<std::uint64_t> as_uint64() const;
};

/// @internal Parses `text` as one JSON value with arrays and objects nested
/// at most `max_depth` deep and only white space after it. Fails with a
/// sentence naming the byte offset of the fault.
Result<JsonValue> parse_lenient_json(std::string_view text, int max_depth = 128);

/// @internal The fields of one record, found by name in an object (in any
/// order; unknown members skipped) or by position in an array of exactly the
/// fields in declared order. A missing or repeated field is an error naming
/// `record` and the field.
Result<std::vector<const JsonValue*>> record_fields(const JsonValue& value, std::string_view record,
                                                    const std::vector<std::string_view>& fields);

}  // namespace corvel
