#pragma once

#include <string_view>

namespace tessarel {

/// Whether the UTF-8 text holds at least one character of the Hebrew block,
/// U+0590 to U+05FF (letters, points and punctuation). False for an empty
/// text.
bool has_hebrew(std::string_view text);

}  // namespace tessarel
