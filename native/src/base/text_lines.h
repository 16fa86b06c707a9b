#pragma once

#include <string_view>
#include <vector>

namespace tessarel {

/// The lines of `text`: a line ends at every newline, a carriage return
/// before a newline is dropped, and a final newline does not start another
/// line. The views point into `text`.
std::vector<std::string_view> text_lines(std::string_view text);

}  // namespace tessarel
