#include "spell/edit_distance.h"

#include <algorithm>

namespace corvel {

std::uint8_t edit_distance(CharSlice source, CharSlice target, std::vector<std::uint8_t>& previous,
                           std::vector<std::uint8_t>& current) {
  const std::size_t n = source.size();
  previous.resize(n + 1);
  for (std::size_t i = 0; i <= n; ++i) previous[i] = static_cast<std::uint8_t>(i);
  current.assign(n + 1, 0);
  std::uint8_t j = 0;
  for (Char t : target) {
    current[0] = ++j;
    for (std::size_t i = 1; i <= n; ++i) {
      const std::uint8_t cost = source[i - 1] == t ? 0 : 1;
      current[i] = static_cast<std::uint8_t>(
          std::min({previous[i] + 1, current[i - 1] + 1, previous[i - 1] + cost}));
    }
    std::swap(previous, current);
  }
  return previous[n];
}

}  // namespace corvel
