/*
 * Splits the text into views of its lines, then joins the last count of them with newlines,
 * dropping a final line break and the carriage return of each CRLF pair.
 */
#include "app/last_lines.h"

#include <vector>

namespace tessarel {

std::string last_lines(std::string_view text, std::size_t count) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    const bool newline = end != std::string_view::npos;
    if (!newline) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (newline && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    start = newline ? end + 1 : end;
  }
  // Guards the unsigned subtraction, which would wrap when fewer lines exist than asked for.
  const std::size_t first = lines.size() > count ? lines.size() - count : 0;
  std::string out;
  for (std::size_t i = first; i < lines.size(); ++i) {
    if (i > first) out += '\n';
    out += lines[i];
  }
  return out;
}

}  // namespace tessarel
