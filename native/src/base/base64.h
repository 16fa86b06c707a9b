#pragma once
// Base64 with the standard alphabet and "=" padding: the one encoder and
// decoder of the native side.

#include <string>
#include <string_view>

#include "base/result.h"

namespace tessarel {

/// The bytes in Base64 with the standard alphabet, "=" padding and no line
/// breaks.
std::string base64_encode(std::string_view bytes);

/// The bytes of `encoded` in standard Base64, padding required and
/// canonical. The error names the first fault and its offset ("Invalid
/// symbol 33, offset 2.", "Invalid padding.", "Invalid last symbol 74,
/// offset 2.", "Invalid input length 3.") and holds where it lies.
Result<std::string> base64_decode(std::string_view encoded);

}  // namespace tessarel
