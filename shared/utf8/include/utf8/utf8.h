#pragma once
// Reading and writing UTF-8: the one reading of what well-formed UTF-8 is
// (no overlong forms, no surrogates, nothing past U+10FFFF), shared by the
// grammar engine, the Hebrew checks and the native side. Header-only and
// free of any operating-system call, so the Hebrew checks still build for
// WebAssembly with nothing but it and their own sources.

#include <cstddef>
#include <string>
#include <string_view>

namespace tessarel::utf8 {

/// What stands for a sequence that is not well-formed.
inline constexpr char32_t kReplacement = U'\uFFFD';

/// One sequence read from UTF-8 bytes.
struct Sequence {
  /// The scalar value; U+FFFD when the sequence is not well-formed.
  char32_t value;
  /// How many bytes it takes: the whole sequence when well-formed; else the
  /// longest start of a well-formed sequence there (at least one byte), so
  /// that one U+FFFD per such piece follows Unicode's recommended practice.
  std::size_t length;
  bool well_formed;
};

/// Reads the sequence starting at byte `at`, which must lie inside `bytes`.
constexpr Sequence read(std::string_view bytes, std::size_t at) noexcept {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  const unsigned char lead = byte(at);
  if (lead < 0x80) return {lead, 1, true};
  std::size_t length = 0;
  char32_t value = 0;
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, value = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, value = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;   // no overlong forms
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, value = lead & 0x07;
    if (lead == 0xF0) low = 0x90;   // no overlong forms
    if (lead == 0xF4) high = 0x8F;  // nothing past U+10FFFF
  } else {
    return {kReplacement, 1, false};
  }
  for (std::size_t i = 1; i < length; ++i) {
    if (at + i >= bytes.size()) return {kReplacement, i, false};
    const unsigned char next = byte(at + i);
    if (next < (i == 1 ? low : 0x80) || next > (i == 1 ? high : 0xBF)) return {kReplacement, i, false};
    value = (value << 6) | (next & 0x3F);
  }
  return {value, length, true};
}

/// Appends the UTF-8 form of `c`; a value that is no scalar value (a
/// surrogate, or past U+10FFFF) is written as U+FFFD.
inline void append(std::string& out, char32_t c) {
  if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = kReplacement;
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

}  // namespace tessarel::utf8
