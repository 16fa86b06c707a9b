#pragma once
// @internal Char classes shared by the recognisers.

#include "corvel/core/base/chars.h"
#include "corvel/core/unicode/char_props.h"

namespace corvel::lexing {

constexpr bool is_ascii_digit(Char c) { return c >= '0' && c <= '9'; }
constexpr bool is_ascii_letter(Char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
constexpr bool is_ascii_alnum(Char c) { return is_ascii_digit(c) || is_ascii_letter(c); }
constexpr bool is_hex_digit(Char c) {
  return is_ascii_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
constexpr bool is_host_char(Char c) { return is_ascii_alnum(c) || c == '-' || c == '.'; }

/// ASCII letter or digit, alphabetic above U+00A9 or numeric above U+00B1.
inline bool is_wide_alnum(Char c) {
  return is_ascii_alnum(c) || (c > 0xA9 && unicode::is_alphabetic(c)) || (c > 0xB1 && unicode::is_numeric(c));
}

}  // namespace corvel::lexing
