/*
 * Hashes strings byte by byte from a start value mixed with a random seed, so hashes hold within
 * one process only and must not be stored.
 */
#include "corvel/core/base/seeded_hash.h"

#include <random>

namespace corvel {

std::uint64_t process_hash_seed() {
  // Drawn once, on first use, even when threads race for it.
  static const std::uint64_t seed = [] {
    std::random_device device;
    return (static_cast<std::uint64_t>(device()) << 32) ^ device();
  }();
  return seed;
}

std::size_t SeededStringHash::operator()(std::string_view text) const {
  std::uint64_t h = 0xcbf29ce484222325ULL ^ process_hash_seed();
  for (unsigned char c : text) {
    h ^= c;
    h *= 0x100000001b3ULL;
  }
  return static_cast<std::size_t>(h);
}

}  // namespace corvel
