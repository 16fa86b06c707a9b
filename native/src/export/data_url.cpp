/*
 * Splits a URL at its first comma and lets the ending of the head decide between decoding and
 * copying.
 */
#include "export/data_url.h"

#include "base/base64.h"

namespace tessarel {
Result<std::string> data_url_bytes(std::string_view url) {
  std::size_t comma = url.find(',');
  if (comma == std::string_view::npos) return fail("a file came without its contents");
  std::string_view head = url.substr(0, comma);
  // Later commas belong to the payload: "data:,a,b" gives "a,b".
  std::string_view payload = url.substr(comma + 1);
  if (head.ends_with(";base64")) {
    auto bytes = base64_decode(payload);
    if (!bytes) return fail("a file could not be read: " + bytes.error());
    return bytes;
  }
  return std::string(payload);
}

}  // namespace tessarel
