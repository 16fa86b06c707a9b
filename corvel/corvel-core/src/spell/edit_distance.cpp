#include "corvel/core/spell/edit_distance.h"

#include <algorithm>

namespace corvel {

namespace {

// One Levenshtein pass; with a limit, it gives up once a whole row is
// above it, since no later row can come back under.
std::uint8_t distance_rows(CharSlice source, CharSlice target, int limit, std::vector<std::uint8_t>& previous,
                           std::vector<std::uint8_t>& current) {
  const std::size_t n = source.size();
  previous.resize(n + 1);
  for (std::size_t i = 0; i <= n; ++i) previous[i] = static_cast<std::uint8_t>(i);
  current.assign(n + 1, 0);
  std::uint8_t j = 0;
  for (Char t : target) {
    current[0] = ++j;
    std::uint8_t row_min = current[0];
    for (std::size_t i = 1; i <= n; ++i) {
      const std::uint8_t cost = source[i - 1] == t ? 0 : 1;
      current[i] = static_cast<std::uint8_t>(
          std::min({previous[i] + 1, current[i - 1] + 1, previous[i - 1] + cost}));
      row_min = std::min(row_min, current[i]);
    }
    std::swap(previous, current);
    if (limit >= 0 && row_min > limit) return static_cast<std::uint8_t>(limit + 1);
  }
  return previous[n];
}

}  // namespace

std::uint8_t edit_distance(CharSlice source, CharSlice target, std::vector<std::uint8_t>& previous,
                           std::vector<std::uint8_t>& current) {
  return distance_rows(source, target, -1, previous, current);
}

std::uint8_t edit_distance_within(CharSlice source, CharSlice target, std::uint8_t limit,
                                  std::vector<std::uint8_t>& previous, std::vector<std::uint8_t>& current) {
  return distance_rows(source, target, limit, previous, current);
}

}  // namespace corvel
