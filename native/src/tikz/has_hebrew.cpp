#include "tikz/has_hebrew.h"

namespace tessarel {

bool has_hebrew(std::string_view text) {
  // U+0590..U+05FF is D6 90..D6 BF and D7 80..D7 BF in UTF-8. D6 and D7 are
  // lead bytes only, never continuation bytes, so a pair found anywhere is
  // a whole character of the block.
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    auto lead = static_cast<unsigned char>(text[i]);
    auto next = static_cast<unsigned char>(text[i + 1]);
    if ((lead == 0xD6 && next >= 0x90 && next <= 0xBF) ||
        (lead == 0xD7 && next >= 0x80 && next <= 0xBF))
      return true;
  }
  return false;
}

}  // namespace tessarel
