#pragma once
// Edit distance with unit costs in 8 bits: insertions, deletions,
// substitutions, and a swap of two adjacent chars counted as one edit
// (the restricted form, where a swapped pair is not edited again).

#include <cstdint>
#include <vector>

#include "corvel/core/base/chars.h"

namespace corvel {

/// The caller's working rows for `edit_distance`, reused between calls;
/// their contents on entry do not matter. A swap of two adjacent chars
/// reads the row before the previous one, hence three.
struct EditDistanceRows {
  std::vector<std::uint8_t> before;
  std::vector<std::uint8_t> previous;
  std::vector<std::uint8_t> current;

  /// Reserves room for words of up to `chars` chars, so that no call on
  /// such words allocates.
  void reserve(std::size_t chars);
};

/// The edit distance from source to target, where swapping two adjacent
/// chars ("teh" and "the") is one edit, since that is the commonest typing
/// slip. Both words must be shorter than 256 chars (the rows hold bytes).
std::uint8_t edit_distance(CharSlice source, CharSlice target, EditDistanceRows& rows);

/// The edit distance when it is at most `limit`, else some value above
/// `limit`: the search stops as soon as every cell of a row exceeds it.
std::uint8_t edit_distance_within(CharSlice source, CharSlice target, std::uint8_t limit, EditDistanceRows& rows);

}  // namespace corvel
