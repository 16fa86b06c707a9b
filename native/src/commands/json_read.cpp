/*
 * Converts one JSON value at a time into a C++ type, or answers a reason built by invalid_type or
 * invalid_value around describe. The scalar readers test the stored kind before calling get, so
 * get is not asked for a kind the value does not hold. The list and map readers stop at the first
 * element that does not fit and drop what they had gathered.
 */
#include "json_read.h"

#include <charconv>
#include <limits>

namespace tessarel::json_read {
namespace {

// A float is named with a decimal point even when it has no fraction, so
// that "2.0" is not mistaken for the integer 2 in a reason.
std::string float_text(double value) {
  char buffer[64];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  std::string out(buffer, ec == std::errc{} ? end : buffer);
  // 2.0 prints as "2" and becomes "2.0", while 1.5 and 1e+30 stay as they are; the "n" in the set
  // keeps "inf" and "nan" from gaining a fraction.
  if (out.find_first_of(".eEn") == std::string::npos) out += ".0";
  return out;
}

}  // namespace

std::string describe(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return value.get<bool>() ? "boolean `true`" : "boolean `false`";
    case Json::value_t::number_unsigned:
      return "integer `" + std::to_string(value.get<std::uint64_t>()) + "`";
    case Json::value_t::number_integer:
      return "integer `" + std::to_string(value.get<std::int64_t>()) + "`";
    case Json::value_t::number_float: return "floating point `" + float_text(value.get<double>()) + "`";
    case Json::value_t::string:
      // The dump adds the quotes and escapes, and replaces bytes that are not UTF-8 where the
      // default handler would throw.
      return "string " + value.dump(-1, ' ', false, Json::error_handler_t::replace);
    case Json::value_t::array: return "sequence";
    case Json::value_t::object: return "map";
    default: return "a value";
  }
}

Error invalid_type(const Json& value, std::string_view expected) {
  return fail("invalid type: " + describe(value) + ", expected " + std::string(expected));
}

Error invalid_value(const Json& value, std::string_view expected) {
  return fail("invalid value: " + describe(value) + ", expected " + std::string(expected));
}

Result<std::string> text(const Json& value) {
  if (!value.is_string()) return invalid_type(value, "a string");
  return value.get<std::string>();
}

Result<std::optional<std::string>> optional_text(const Json& value) {
  if (value.is_null()) return std::optional<std::string>{};
  if (!value.is_string()) return invalid_type(value, "a string");
  return std::optional<std::string>{value.get<std::string>()};
}

Result<bool> boolean(const Json& value) {
  if (!value.is_boolean()) return invalid_type(value, "a boolean");
  return value.get<bool>();
}

Result<std::optional<bool>> optional_boolean(const Json& value) {
  if (value.is_null()) return std::optional<bool>{};
  if (!value.is_boolean()) return invalid_type(value, "a boolean");
  return std::optional<bool>{value.get<bool>()};
}

Result<double> number(const Json& value) {
  if (!value.is_number()) return invalid_type(value, "f64");
  // Integers are accepted too, but beyond 2^53 they may be rounded to the nearest double.
  return value.get<double>();
}

Result<std::uint32_t> u32(const Json& value) {
  // The unsigned test must come first, because is_number_integer is true for both signs. The
  // parser stores non-negative integers as unsigned, so 4294967296 and -1 both give "invalid
  // value", while 2.0 is a float and gives "invalid type".
  if (value.is_number_unsigned()) {
    auto n = value.get<std::uint64_t>();
    if (n > std::numeric_limits<std::uint32_t>::max()) return invalid_value(value, "u32");
    return static_cast<std::uint32_t>(n);
  }
  if (value.is_number_integer()) return invalid_value(value, "u32");
  return invalid_type(value, "u32");
}

Result<std::uint64_t> u64(const Json& value) {
  if (value.is_number_unsigned()) return value.get<std::uint64_t>();
  if (value.is_number_integer()) return invalid_value(value, "u64");
  return invalid_type(value, "u64");
}

Result<std::vector<std::string>> text_list(const Json& value) {
  if (!value.is_array()) return invalid_type(value, "a sequence");
  std::vector<std::string> out;
  out.reserve(value.size());
  for (const auto& element : value) {
    // The reason names the element at fault, not the list or its position.
    if (!element.is_string()) return invalid_type(element, "a string");
    out.push_back(element.get<std::string>());
  }
  return out;
}

Result<std::map<std::string, std::string>> text_map(const Json& value) {
  if (!value.is_object()) return invalid_type(value, "a map");
  std::map<std::string, std::string> out;
  for (const auto& [key, element] : value.items()) {
    if (!element.is_string()) return invalid_type(element, "a string");
    // The map sorts by key, so the arrival order decides only which wrong value is reported first.
    out.insert_or_assign(key, element.get<std::string>());
  }
  return out;
}

Result<std::vector<Json>> value_list(const Json& value) {
  if (!value.is_array()) return invalid_type(value, "a sequence");
  return std::vector<Json>(value.begin(), value.end());
}

}  // namespace tessarel::json_read
