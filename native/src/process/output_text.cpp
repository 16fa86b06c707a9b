/*
 * Walks the bytes once, letting `utf8_sequence` decide at each position how many to copy or
 * replace.
 */
#include "process/output_text.h"

#include <cstddef>

#include "base/utf8.h"

namespace tessarel {

std::string output_text(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  std::size_t at = 0;
  while (at < bytes.size()) {
    long length = utf8_sequence(bytes, at);
    if (length > 0) {
      text.append(bytes.substr(at, static_cast<std::size_t>(length)));
      at += static_cast<std::size_t>(length);
    } else {
      text += "\xEF\xBF\xBD";
      // A negative length gives the bytes to skip: -2 writes one U+FFFD and moves on by two.
      at += static_cast<std::size_t>(-length);
    }
  }
  return text;
}

}  // namespace tessarel
