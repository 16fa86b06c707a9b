#pragma once
// The built-in phrase maps are stored as lines of tab-separated fields;
// this cuts such a text into its rows.

#include <string_view>
#include <vector>

namespace corvel::phrase_map_rows {

/// Each non-empty line's fields, in order; the text's views, not copies.
inline std::vector<std::vector<std::string_view>> read(std::string_view text) {
  std::vector<std::vector<std::string_view>> rows;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    if (line.empty()) continue;
    std::vector<std::string_view> fields;
    while (true) {
      const std::size_t tab = line.find('\t');
      fields.push_back(line.substr(0, tab));
      if (tab == std::string_view::npos) break;
      line = line.substr(tab + 1);
    }
    rows.push_back(std::move(fields));
  }
  return rows;
}

}  // namespace corvel::phrase_map_rows
