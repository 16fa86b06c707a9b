/*
 * Converts between raw bytes and Base64 text by packing three bytes, or four 6-bit symbols, into
 * one 24-bit group. Encoding cannot be refused; decoding stops at the first fault and reports its
 * byte offset in the encoded text. Only the last group may be padded, so both directions treat the
 * end of the input specially.
 */
#include "base/base64.h"

#include <cstdint>

namespace tessarel {
namespace {

int base64_value(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

Error fail_at(std::string message, std::size_t offset, std::size_t length) {
  return Error{ErrorCode::failed, std::move(message), ErrorSpan{offset, length}, {}};
}

}  // namespace

std::string base64_encode(std::string_view bytes) {
  static constexpr char alphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  // The step through unsigned char keeps a byte such as 0xFB from being sign-extended and setting
  // bits outside its own eight.
  auto at = [&](std::size_t k) { return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[k])); };
  for (; i + 3 <= bytes.size(); i += 3) {
    std::uint32_t group = at(i) << 16 | at(i + 1) << 8 | at(i + 2);
    out += alphabet[group >> 18 & 63];
    out += alphabet[group >> 12 & 63];
    out += alphabet[group >> 6 & 63];
    out += alphabet[group & 63];
  }
  std::size_t rest = bytes.size() - i;
  if (rest > 0) {
    std::uint32_t group = at(i) << 16 | (rest == 2 ? at(i + 1) << 8 : 0);
    out += alphabet[group >> 18 & 63];
    out += alphabet[group >> 12 & 63];
    out += rest == 2 ? alphabet[group >> 6 & 63] : '=';
    out += '=';
  }
  return out;
}

Result<std::string> base64_decode(std::string_view encoded) {
  // The span covers the incomplete group at the end: 5 symbols give offset 4 and length 1.
  if (encoded.size() % 4 != 0) return fail_at("Invalid input length " + std::to_string(encoded.size()) + ".", encoded.size() / 4 * 4,
                   encoded.size() % 4);
  std::string out;
  out.reserve(encoded.size() / 4 * 3);
  for (std::size_t group = 0; group < encoded.size(); group += 4) {
    bool last = group + 4 == encoded.size();
    std::uint32_t bits = 0;
    int padding = 0;
    for (std::size_t k = 0; k < 4; ++k) {
      auto c = static_cast<unsigned char>(encoded[group + k]);
      if (c == '=' && last && k >= 2) {
        ++padding;
        // Padding still shifts, so the group stays 24 bits wide and the byte positions below hold
        // for short groups too.
        bits <<= 6;
        continue;
      }
      int value = base64_value(c);
      // A symbol after padding is refused even if it is in the alphabet: in "YW=j" the fault is
      // the "j" at offset 3.
      if (value < 0 || padding > 0)
        return fail_at(c == '=' || padding > 0 ? "Invalid padding."
                                               : "Invalid symbol " + std::to_string(c) + ", offset " +
                                                     std::to_string(group + k) + ".",
                       group + k, 1);
      bits = bits << 6 | static_cast<std::uint32_t>(value);
    }
    // Canonical: the bits the padding hides must be zero.
    if ((padding == 1 && (bits & 0xFF) != 0) || (padding == 2 && (bits & 0xFFFF) != 0)) {
      // The last symbol before the padding is at fault. In "YWJ=" the J is 9 (001001), whose low
      // two bits are not zero; at is 0 + 3 - 1 = 2.
      std::size_t at = group + 3 - static_cast<std::size_t>(padding);
      return fail_at("Invalid last symbol " + std::to_string(static_cast<unsigned char>(encoded[at])) +
                         ", offset " + std::to_string(at) + ".",
                     at, 1);
    }
    out += static_cast<char>(bits >> 16 & 0xFF);
    if (padding < 2) out += static_cast<char>(bits >> 8 & 0xFF);
    if (padding < 1) out += static_cast<char>(bits & 0xFF);
  }
  return out;
}

}  // namespace tessarel
