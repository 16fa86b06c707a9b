/*
 * Splits the text and rejoins its tail. Sizes are compared before subtracting, so the unsigned
 * difference cannot wrap; a count of 0 gives an empty string.
 */
#include "base/last_lines.h"

#include <vector>

#include "base/text_lines.h"

namespace tessarel {

std::string last_lines(std::string_view text, std::size_t count) {
  const std::vector<std::string_view> lines = text_lines(text);
  const std::size_t first = lines.size() > count ? lines.size() - count : 0;
  std::string out;
  for (std::size_t i = first; i < lines.size(); ++i) {
    if (i > first) out += '\n';
    out += lines[i];
  }
  return out;
}

}  // namespace tessarel
