#include "window/request_guard.h"

#include <cstdint>
#include <random>

namespace tessarel {

namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Constant-time comparison, so the token cannot be guessed byte by byte.
bool same_secret(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  unsigned char diff = 0;
  for (std::size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  return diff == 0;
}

}  // namespace

Status check_bridge_request(std::optional<std::string_view> origin,
                            std::optional<std::string_view> token, std::string_view expected_token) {
  // WebKit names the origin of a POST from another origin (a frame of
  // another site, an opaque "null" frame) and none for the page's own
  // requests: a missing origin is the page's, and its token still decides.
  if (origin && *origin != kAppOrigin)
    return fail("The request came from " + std::string(*origin) + ", not from the application's page.");
  if (!token || expected_token.empty() || !same_secret(*token, expected_token))
    return fail("The request did not come from the application's window.");
  return ok_status();
}

bool navigation_allowed(std::string_view uri) {
  if (uri == "about:blank" || uri == "about:srcdoc") return true;
  const std::string own = std::string(kAppOrigin);
  if (uri.substr(0, own.size()) != own) return false;
  // "tessarel://app" must be followed by the path (or nothing), never by
  // more host ("tessarel://app.example", "tessarel://app:80").
  return uri.size() == own.size() || uri[own.size()] == '/' || uri[own.size()] == '?' ||
         uri[own.size()] == '#';
}

std::optional<std::string> command_name_from_path(std::string_view path) {
  if (path.substr(0, kCommandPrefix.size()) != kCommandPrefix) return std::nullopt;
  const std::string_view escaped = path.substr(kCommandPrefix.size());
  std::string name;
  for (std::size_t i = 0; i < escaped.size(); ++i) {
    if (escaped[i] == '%') {
      if (i + 2 >= escaped.size()) return std::nullopt;
      const int hi = hex_value(escaped[i + 1]);
      const int lo = hex_value(escaped[i + 2]);
      if (hi < 0 || lo < 0) return std::nullopt;
      name += static_cast<char>(hi * 16 + lo);
      i += 2;
    } else if (escaped[i] == '/') {
      return std::nullopt;
    } else {
      name += escaped[i];
    }
  }
  if (name.empty()) return std::nullopt;
  return name;
}

std::string new_bridge_token() {
  std::random_device random;
  static constexpr char digits[] = "0123456789abcdef";
  std::string token;
  for (int i = 0; i < 8; ++i) {
    std::uint32_t word = random();
    for (int k = 0; k < 8; ++k, word >>= 4) token += digits[word & 15];
  }
  return token;
}

}  // namespace tessarel
