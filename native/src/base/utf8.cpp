/*
 * Walks bytes one sequence at a time, with a signed length telling well-formed from ill-formed.
 */
#include "base/utf8.h"

#include <utf8/utf8.h>

namespace tessarel {

long utf8_sequence(std::string_view bytes, std::size_t at) {
  const utf8::Sequence read = utf8::read(bytes, at);
  const auto length = static_cast<long>(read.length);
  return read.well_formed ? length : -length;
}

std::optional<ErrorSpan> first_bad_utf8(std::string_view bytes) {
  std::size_t at = 0;
  while (at < bytes.size()) {
    long length = utf8_sequence(bytes, at);
    // For "ab\xE2\x82z" the length at offset 2 is -2, which becomes the span {2, 2}.
    if (length < 0) return ErrorSpan{at, static_cast<std::size_t>(-length)};
    at += static_cast<std::size_t>(length);
  }
  return std::nullopt;
}

bool is_utf8(std::string_view bytes) { return !first_bad_utf8(bytes); }

}  // namespace tessarel
