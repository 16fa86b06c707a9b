#include "corvel/core/spell/edit_distance.h"

#include <algorithm>

namespace corvel {

namespace {

// One pass over the target, a row per target char. With a limit, it gives
// up once a whole row is above it: no later row can come back under, since
// a swap reaching back two rows costs one more than the substitution that
// already reached the row between.
std::uint8_t distance_rows(CharSlice source, CharSlice target, int limit, EditDistanceRows& rows) {
  const std::size_t n = source.size();
  std::vector<std::uint8_t>& before = rows.before;
  std::vector<std::uint8_t>& previous = rows.previous;
  std::vector<std::uint8_t>& current = rows.current;
  previous.resize(n + 1);
  for (std::size_t i = 0; i <= n; ++i) previous[i] = static_cast<std::uint8_t>(i);
  current.assign(n + 1, 0);
  before.assign(n + 1, 0);
  std::uint8_t j = 0;
  Char last = 0;
  for (Char t : target) {
    current[0] = ++j;
    std::uint8_t row_min = current[0];
    for (std::size_t i = 1; i <= n; ++i) {
      const std::uint8_t cost = source[i - 1] == t ? 0 : 1;
      int v = std::min({previous[i] + 1, current[i - 1] + 1, previous[i - 1] + cost});
      if (j > 1 && i > 1 && source[i - 1] == last && source[i - 2] == t) v = std::min(v, before[i - 2] + 1);
      current[i] = static_cast<std::uint8_t>(v);
      row_min = std::min(row_min, current[i]);
    }
    // The oldest row becomes the next one to fill.
    std::swap(before, previous);
    std::swap(previous, current);
    last = t;
    if (limit >= 0 && row_min > limit) return static_cast<std::uint8_t>(limit + 1);
  }
  return previous[n];
}

}  // namespace

void EditDistanceRows::reserve(std::size_t chars) {
  before.reserve(chars + 1);
  previous.reserve(chars + 1);
  current.reserve(chars + 1);
}

std::uint8_t edit_distance(CharSlice source, CharSlice target, EditDistanceRows& rows) {
  return distance_rows(source, target, -1, rows);
}

std::uint8_t edit_distance_within(CharSlice source, CharSlice target, std::uint8_t limit, EditDistanceRows& rows) {
  return distance_rows(source, target, limit, rows);
}

}  // namespace corvel
