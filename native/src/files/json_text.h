#pragma once
// JSON strings written exactly as the page's own writer does, so a file the
// native side assembles is byte for byte the file the page would join: quote
// and backslash escaped, the five short control escapes, other control
// characters as \u00xx in lower case, everything else (non-ASCII included)
// as it stands in UTF-8.

#include <string>
#include <string_view>

namespace tessarel {

/// Appends `value` to `out` as a quoted JSON string. `value` is taken as
/// UTF-8 and is not checked.
void append_json_string(std::string& out, std::string_view value);

/// The length `append_json_string` adds for a text without characters to
/// escape; used to reserve buffers.
inline std::size_t plain_json_string_size(std::string_view value) { return value.size() + 2; }

}  // namespace tessarel
