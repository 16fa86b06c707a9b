#pragma once
// Levenshtein distance with unit costs (no transpositions), in 8 bits.

#include <cstdint>
#include <vector>

#include "corvel/core/base/chars.h"

namespace corvel {

/// The edit distance from source to target. The two rows are the caller's
/// working buffers, reused between calls; their contents do not matter.
/// Both words must be shorter than 256 chars (the rows hold bytes).
std::uint8_t edit_distance(CharSlice source, CharSlice target, std::vector<std::uint8_t>& previous,
                           std::vector<std::uint8_t>& current);

/// The edit distance when it is at most `limit`, else some value above
/// `limit`: the search stops as soon as every cell of a row exceeds it.
std::uint8_t edit_distance_within(CharSlice source, CharSlice target, std::uint8_t limit,
                                  std::vector<std::uint8_t>& previous, std::vector<std::uint8_t>& current);

}  // namespace corvel
