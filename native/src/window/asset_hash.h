#pragma once
// The hash of the embedded asset table's static map. Shared by the build
// step that lays the table out and by the lookup, which must agree bit for
// bit.

#include <cstdint>
#include <string_view>

namespace tessarel {

/// FNV-1a over the path, started from `seed`, then mixed so that the low
/// bits (used for the modulo) depend on every byte.
constexpr std::uint64_t asset_hash(std::uint64_t seed, std::string_view path) {
  std::uint64_t h = 0xcbf29ce484222325ULL ^ (seed * 0x9e3779b97f4a7c15ULL);
  for (unsigned char c : path) {
    h ^= c;
    h *= 0x100000001b3ULL;
  }
  h ^= h >> 30;
  h *= 0xbf58476d1ce4e5b9ULL;
  h ^= h >> 27;
  h *= 0x94d049bb133111ebULL;
  h ^= h >> 31;
  return h;
}

}  // namespace tessarel
