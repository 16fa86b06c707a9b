#pragma once
// Hashing for the engine's own hash maps, seeded once per process so that
// no text can be written to steer how a map lays out its keys.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace corvel {

/// A seed drawn once per process from the system's random source; the same
/// value on every call of one run.
std::uint64_t process_hash_seed();

/// FNV-1a over a text's bytes, started from the process seed. Transparent,
/// so a map keyed by `std::string` is searched with a `std::string_view`.
struct SeededStringHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view text) const;
};

}  // namespace corvel
