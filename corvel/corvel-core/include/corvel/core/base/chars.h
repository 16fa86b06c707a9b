#pragma once
// The engine's text units. A char is one Unicode scalar value; every length
// and position in the engine counts these, never UTF-8 bytes.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace corvel {

/// One Unicode scalar value.
using Char = char32_t;
/// A borrowed run of chars (a token's text, a word, a whole source).
using CharSlice = std::span<const Char>;
/// An owned run of chars.
using CharVec = std::vector<Char>;

/// Decodes UTF-8 into chars. Malformed bytes become U+FFFD, one per bad
/// sequence, so no input is lost silently and no input fails.
CharVec chars_from_str(std::string_view text);
/// Encodes chars as UTF-8; a value that is no scalar value (a surrogate or
/// above U+10FFFF) is written as U+FFFD.
std::string chars_to_string(CharSlice chars);
/// Same as `chars_to_string`; kept under both names that callers use.
std::string string_from_chars(CharSlice chars);
/// Same as `chars_to_string`, under the name lint code uses for turning a
/// token's text into a string: nothing fails, a bad value becomes U+FFFD.
inline std::string chars_to_string_lossy(CharSlice chars) { return chars_to_string(chars); }
/// Appends the UTF-8 form of one char.
void append_utf8(std::string& out, Char c);

/// Calls `fn(Char)` for each char decoded from UTF-8, without allocating;
/// stops early when `fn` returns false. Returns false when it stopped early.
template <typename Fn>
bool for_each_utf8_char(std::string_view text, Fn&& fn);

/// @internal Decodes one char at `i`, advancing `i`.
Char decode_utf8_at(std::string_view text, std::size_t& i);

template <typename Fn>
bool for_each_utf8_char(std::string_view text, Fn&& fn) {
  std::size_t i = 0;
  while (i < text.size()) {
    if (!fn(decode_utf8_at(text, i))) return false;
  }
  return true;
}

}  // namespace corvel
