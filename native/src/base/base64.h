#pragma once

#include <string>
#include <string_view>

namespace tessarel {

/// The bytes in Base64 with the standard alphabet, "=" padding and no line
/// breaks.
std::string base64_encode(std::string_view bytes);

}  // namespace tessarel
