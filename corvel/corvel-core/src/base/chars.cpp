#include "corvel/core/base/chars.h"

#include <utf8/utf8.h>

namespace corvel {

Char decode_utf8_at(std::string_view text, std::size_t& i) {
  const tessarel::utf8::Sequence read = tessarel::utf8::read(text, i);
  i += read.length;
  return read.value;
}

CharVec chars_from_str(std::string_view text) {
  CharVec out;
  if (text.empty()) return out;
  // Every char of well-formed text begins with a byte that continues no
  // sequence, so counting those reserves the room exactly (a malformed
  // piece may give more chars, which the list grows for).
  std::size_t count = 0;
  for (char b : text) count += (static_cast<unsigned char>(b) & 0xC0) != 0x80;
  out.reserve(count);
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  std::size_t i = 0;
  while (i < text.size()) {
    // Most chars are ASCII, each its own byte: a run of them is copied
    // at once.
    std::size_t end = i;
    while (end < text.size() && bytes[end] < 0x80) ++end;
    out.insert(out.end(), bytes + i, bytes + end);
    i = end;
    if (i < text.size()) out.push_back(decode_utf8_at(text, i));
  }
  return out;
}

void append_utf8(std::string& out, Char c) { tessarel::utf8::append(out, c); }

std::string chars_to_string(CharSlice chars) {
  std::string out;
  out.reserve(chars.size());
  for (Char c : chars) {
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else {
      append_utf8(out, c);
    }
  }
  return out;
}

std::string string_from_chars(CharSlice chars) { return chars_to_string(chars); }

}  // namespace corvel
