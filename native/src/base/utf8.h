#pragma once
// UTF-8 checks: the one reading of what well-formed UTF-8 is (no overlong
// forms, no surrogates, nothing past U+10FFFF).

#include <cstddef>
#include <optional>
#include <string_view>

#include "base/result.h"

namespace tessarel {

/// The length of the well-formed sequence at `at`, or, as a negative
/// number, how many bytes make up the ill-formed start there (the longest
/// prefix of a well-formed sequence, at least one byte).
long utf8_sequence(std::string_view bytes, std::size_t at);

/// Whether the bytes are well-formed UTF-8 as they stand.
bool is_utf8(std::string_view bytes);

/// Where the first ill-formed sequence lies; none when the bytes are
/// well-formed.
std::optional<ErrorSpan> first_bad_utf8(std::string_view bytes);

}  // namespace tessarel
