#include "export/data_url.h"

namespace tessarel {
namespace {

int sextet(char ch) {
  if (ch >= 'A' && ch <= 'Z') return ch - 'A';
  if (ch >= 'a' && ch <= 'z') return ch - 'a' + 26;
  if (ch >= '0' && ch <= '9') return ch - '0' + 52;
  if (ch == '+') return 62;
  if (ch == '/') return 63;
  return -1;
}

Result<std::string> base64_decode(std::string_view text) {
  if (text.size() % 4 != 0) return fail("a file could not be read: its Base64 is cut short");
  std::string bytes;
  bytes.reserve(text.size() / 4 * 3);
  for (std::size_t at = 0; at < text.size(); at += 4) {
    const bool last = at + 4 == text.size();
    int pad = 0;
    unsigned group = 0;
    for (std::size_t i = 0; i < 4; ++i) {
      char ch = text[at + i];
      if (ch == '=' && last && i >= 2) {
        ++pad;
        group <<= 6;
        continue;
      }
      int v = sextet(ch);
      if (v < 0 || pad > 0) return fail("a file could not be read: its Base64 holds a stray character");
      group = group << 6 | static_cast<unsigned>(v);
    }
    bytes += static_cast<char>(group >> 16 & 0xFF);
    if (pad < 2) bytes += static_cast<char>(group >> 8 & 0xFF);
    if (pad < 1) bytes += static_cast<char>(group & 0xFF);
  }
  return bytes;
}

}  // namespace

Result<std::string> data_url_bytes(std::string_view url) {
  std::size_t comma = url.find(',');
  if (comma == std::string_view::npos) return fail("a file came without its contents");
  std::string_view head = url.substr(0, comma);
  std::string_view payload = url.substr(comma + 1);
  if (head.ends_with(";base64")) return base64_decode(payload);
  return std::string(payload);
}

}  // namespace tessarel
