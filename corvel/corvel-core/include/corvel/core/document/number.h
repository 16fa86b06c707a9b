#pragma once
// The payload of a number token.

#include <cstdint>
#include <optional>
#include <string>

#include "corvel/core/base/result.h"

namespace corvel {

enum class OrdinalSuffix : std::uint8_t { Th, St, Nd, Rd };

struct Number {
  double value = 0;
  /// Chars after the last "." of the number's text (0 without a point).
  std::uint32_t precision = 0;
  /// 10 or 16.
  std::uint32_t radix = 10;
  std::optional<OrdinalSuffix> suffix;

  /// Same value (two NaNs count as equal), precision, radix and suffix.
  bool operator==(const Number& other) const;
};

/// "th", "st", "nd" or "rd".
const char* ordinal_suffix_text(OrdinalSuffix suffix);

/// The number as text: radix 16 as "0x" and upper-case hex digits of the
/// value saturated to an unsigned 64-bit integer; radix 10 in fixed
/// notation with exactly `precision` digits after the point, then the
/// suffix. A precision above 65535 fails with "Formatting argument out of
/// range".
Result<std::string> format_number(const Number& number);

}  // namespace corvel
