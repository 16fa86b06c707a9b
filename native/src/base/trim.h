#pragma once

#include <string_view>

namespace tessarel {

/// `text` without the ASCII white space (space, tab, line feed, carriage
/// return, form feed, vertical tab) at either end; empty when nothing else
/// is left. The view points into `text`.
std::string_view trim(std::string_view text);

}  // namespace tessarel
