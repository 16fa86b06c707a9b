/*
 * Escapes a string in one pass, copying each run of ordinary bytes whole and stopping only at
 * bytes that need an escape.
 */
#include "files/json_text.h"

namespace tessarel {

void append_json_string(std::string& out, std::string_view value) {
  static constexpr char hex[] = "0123456789abcdef";
  out += '"';
  std::size_t plain_from = 0;
  for (std::size_t i = 0; i < value.size(); ++i) {
    // Unsigned, or UTF-8 bytes from 0x80 up could compare as negative and be escaped as controls.
    auto c = static_cast<unsigned char>(value[i]);
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    out.append(value, plain_from, i - plain_from);
    plain_from = i + 1;
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        out += "\\u00";
        out += hex[c >> 4];
        out += hex[c & 15];
    }
  }
  // The run after the last escape, possibly empty.
  out.append(value, plain_from, value.size() - plain_from);
  out += '"';
}

}  // namespace tessarel
