/*
 * Narrows a view to the stretch from its first to its last non-blank character.
 */
#include "base/trim.h"

namespace tessarel {

std::string_view trim(std::string_view text) {
  constexpr std::string_view kBlanks = " \t\n\r\f\v";
  const std::size_t first = text.find_first_not_of(kBlanks);
  // `substr` would throw on npos.
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

}  // namespace tessarel
