#pragma once
// The fingerprint of a user's word list, by which a proofing worker tells
// whether its checker was built from the same words.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tessarel {

/// SipHash-1-3 with both keys zero over `bytes`.
std::uint64_t siphash13(std::string_view bytes);

/// SipHash-1-3 (keys zero) over the number of words as a 64-bit
/// little-endian integer, then each word's UTF-8 bytes followed by 0xFF.
/// Taken over the words exactly as given, so another order, an extra blank
/// word or a word with spaces around it gives another value.
std::uint64_t words_hash(const std::vector<std::string>& words);

}  // namespace tessarel
