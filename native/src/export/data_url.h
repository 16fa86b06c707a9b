#pragma once
// The contents of a file sent as a data URL.
#include <string>
#include <string_view>

#include "base/result.h"

namespace tessarel {

/// The bytes a data URL carries: everything after its first comma, decoded
/// as standard Base64 (padding required, canonical) when the part before the comma ends in
/// ";base64", else taken as it stands (no percent-decoding).
/// Errors: "a file came without its contents" (no comma); "a file could
/// not be read: {the decoder's reason}" (Base64 that is not).
Result<std::string> data_url_bytes(std::string_view url);

}  // namespace tessarel
