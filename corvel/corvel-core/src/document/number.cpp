/*
 * Compares numbers and writes them as text, in hexadecimal for radix 16 and otherwise as a
 * fixed-point decimal with an optional ordinal suffix.
 */
#include "corvel/core/document/number.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

namespace corvel {

bool Number::operator==(const Number& other) const {
  // NaN never equals itself, so two NaN values are matched explicitly; otherwise such a number
  // would differ from its own copy.
  bool same_value = value == other.value || (std::isnan(value) && std::isnan(other.value));
  return same_value && precision == other.precision && radix == other.radix && suffix == other.suffix;
}

const char* ordinal_suffix_text(OrdinalSuffix suffix) {
  switch (suffix) {
    case OrdinalSuffix::Th: return "th";
    case OrdinalSuffix::St: return "st";
    case OrdinalSuffix::Nd: return "nd";
    case OrdinalSuffix::Rd: return "rd";
  }
  return "";
}

Result<std::string> format_number(const Number& number) {
  if (number.radix == 16) {
    std::uint64_t whole;
    double v = number.value;
    // Written as a negation because every comparison with NaN is false.
    if (!(v > 0)) {
      whole = 0;  // negative values and NaN
    } else if (v >= 18446744073709551616.0) {
      // Converting a double of 2^64 or more to 64 bits is undefined, so it is clamped first.
      whole = std::numeric_limits<std::uint64_t>::max();
    } else {
      // The fraction is dropped: 255.9 is written as 0xFF.
      whole = static_cast<std::uint64_t>(v);
    }
    char buf[32];
    std::snprintf(buf, sizeof buf, "0x%llX", static_cast<unsigned long long>(whole));
    return std::string(buf);
  }
  if (number.precision > 65535) return fail("Formatting argument out of range");
  // Room for the largest double's 309 integer digits, sign, point and digits.
  std::vector<char> buf(number.precision + 320);
  auto written = std::to_chars(buf.data(), buf.data() + buf.size(), number.value, std::chars_format::fixed,
                               static_cast<int>(number.precision));
  // `to_chars` writes no terminating null, so the text ends at the returned pointer.
  std::string text(buf.data(), written.ptr);
  if (number.suffix) text += ordinal_suffix_text(*number.suffix);
  return text;
}

}  // namespace corvel
