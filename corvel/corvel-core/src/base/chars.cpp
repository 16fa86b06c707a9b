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
  out.reserve((text.size() + 3) / 4);
  for_each_utf8_char(text, [&](Char c) {
    out.push_back(c);
    return true;
  });
  return out;
}

void append_utf8(std::string& out, Char c) { tessarel::utf8::append(out, c); }

std::string chars_to_string(CharSlice chars) {
  std::string out;
  out.reserve(chars.size());
  for (Char c : chars) append_utf8(out, c);
  return out;
}

std::string string_from_chars(CharSlice chars) { return chars_to_string(chars); }

}  // namespace corvel
