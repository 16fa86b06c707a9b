/*
 * Lays the word list out as one byte stream and runs it through SipHash, eight bytes at a time.
 * The state lives for one call and the keys are fixed, so equal lists hash alike in every run.
 */
#include "words_hash.h"

#include <bit>
#include <cstring>

namespace tessarel {
namespace {

struct SipState {
  // The initial words XORed with keys that are both zero.
  std::uint64_t v0 = 0x736f6d6570736575ull;
  std::uint64_t v1 = 0x646f72616e646f6dull;
  std::uint64_t v2 = 0x6c7967656e657261ull;
  std::uint64_t v3 = 0x7465646279746573ull;

  void round() {
    v0 += v1;
    v1 = std::rotl(v1, 13);
    v1 ^= v0;
    v0 = std::rotl(v0, 32);
    v2 += v3;
    v3 = std::rotl(v3, 16);
    v3 ^= v2;
    v0 += v3;
    v3 = std::rotl(v3, 21);
    v3 ^= v0;
    v2 += v1;
    v1 = std::rotl(v1, 17);
    v1 ^= v2;
    v2 = std::rotl(v2, 32);
  }

  void absorb(std::uint64_t m) {
    v3 ^= m;
    round();
    v0 ^= m;
  }
};

// Shifts, not a memory copy, so the host's byte order does not matter. n must be at most 8; n = 0
// gives 0.
std::uint64_t little_endian_word(const unsigned char* p, std::size_t n) {
  std::uint64_t m = 0;
  for (std::size_t i = 0; i < n; ++i) m |= static_cast<std::uint64_t>(p[i]) << (8 * i);
  return m;
}

}  // namespace

std::uint64_t siphash13(std::string_view bytes) {
  SipState s;
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t n = bytes.size();
  std::size_t i = 0;
  // "abc" skips this loop, and its last word is 0x0300000000636261.
  for (; i + 8 <= n; i += 8) s.absorb(little_endian_word(p + i, 8));
  // The last word holds the remaining bytes and, in its top byte, the
  // length modulo 256.
  s.absorb(little_endian_word(p + i, n - i) | (static_cast<std::uint64_t>(n & 0xff) << 56));
  s.v2 ^= 0xff;
  for (int r = 0; r < 3; ++r) s.round();
  return s.v0 ^ s.v1 ^ s.v2 ^ s.v3;
}

std::uint64_t words_hash(const std::vector<std::string>& words) {
  std::string stream;
  const std::uint64_t count = words.size();
  for (int i = 0; i < 8; ++i) stream.push_back(static_cast<char>((count >> (8 * i)) & 0xff));
  for (const std::string& word : words) {
    // 0xFF never occurs in UTF-8, so {"ab", "c"} and {"a", "bc"} give different streams.
    stream += word;
    stream.push_back('\xff');
  }
  return siphash13(stream);
}

}  // namespace tessarel
