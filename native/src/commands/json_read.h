#pragma once
// Typed reading of JSON values that arrive from the page. Each reader takes
// one value and answers it converted, or the reason it does not fit, in the
// words the page and the tests expect ("invalid type: string \"yes\",
// expected a boolean"). Objects keep the order their keys arrived in, so a
// record reports the first wrong field the page wrote, and numbers keep
// their kind: an integer field takes no fractional or negative number.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/result.h"

namespace tessarel {

/// JSON as the command surface reads it: objects keep their key order.
using Json = nlohmann::ordered_json;

namespace json_read {

/// How a value is named in a reason: "null", "boolean `true`", "integer
/// `5`", "floating point `1.5`", "string \"x\"", "sequence" or "map".
std::string describe(const Json& value);

/// "invalid type: {describe(value)}, expected {expected}".
Error invalid_type(const Json& value, std::string_view expected);

/// "invalid value: {describe(value)}, expected {expected}".
Error invalid_value(const Json& value, std::string_view expected);

/// A string; null is not text.
Result<std::string> text(const Json& value);
/// A string or null (none). An absent key is handled by the caller.
Result<std::optional<std::string>> optional_text(const Json& value);
/// true or false.
Result<bool> boolean(const Json& value);
/// true, false or null (none).
Result<std::optional<bool>> optional_boolean(const Json& value);
/// Any JSON number, as a 64-bit float.
Result<double> number(const Json& value);
/// A non-negative integer that fits 32 bits; no fractional form, not even
/// 2.0.
Result<std::uint32_t> u32(const Json& value);
/// A non-negative integer that fits 64 bits.
Result<std::uint64_t> u64(const Json& value);
/// An array whose every element is a string.
Result<std::vector<std::string>> text_list(const Json& value);
/// An object whose every value is a string.
Result<std::map<std::string, std::string>> text_map(const Json& value);
/// An array of any values.
Result<std::vector<Json>> value_list(const Json& value);

}  // namespace json_read
}  // namespace tessarel
