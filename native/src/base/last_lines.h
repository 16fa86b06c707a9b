#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tessarel {

/// The last `count` lines of `text`, joined with "\n": lines end at every
/// newline, a carriage return before a newline is dropped, and a final
/// newline does not start another line. All lines when there are fewer.
/// Used to shorten an outside program's output in messages.
std::string last_lines(std::string_view text, std::size_t count);

}  // namespace tessarel
