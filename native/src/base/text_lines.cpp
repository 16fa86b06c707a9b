/*
 * Splits text into lines in one forward pass, copying no characters.
 */
#include "base/text_lines.h"

namespace tessarel {

std::vector<std::string_view> text_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    const bool newline = end != std::string_view::npos;
    if (!newline) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (newline && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    // After a final newline `start` equals the size, so "one\n" gives one line and no empty
    // second.
    start = newline ? end + 1 : end;
  }
  return lines;
}

}  // namespace tessarel
