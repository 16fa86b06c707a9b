/*
 * Holds the checks that stand between a request and the bridge, written as functions of plain
 * strings that keep no state. A command request has its path turned into a name, and its Origin
 * and token headers compared with the page's origin and the token from new_bridge_token().
 * Navigation and clipboard reads are decided from the address alone. service_origin() reduces a
 * configured address to an origin made of a small set of characters, and page_policy() relies on
 * that when it adds the origin to the policy text.
 */
#include "window/request_guard.h"

#include <cstdint>
#include <random>
#include <string>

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
  // An empty expected token refuses every request; without that test an empty header would equal
  // it.
  if (!token || expected_token.empty() || !same_secret(*token, expected_token))
    return fail("The request did not come from the application's window.");
  return ok_status();
}

Result<std::string> service_origin(std::string_view address) {
  const auto refuse = [&](std::string_view why) {
    return fail("The account service's address \"" + std::string(address) + "\" " + std::string(why) + ".");
  };
  std::string lower;
  for (char c : address) lower += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  std::string_view rest = lower;
  std::string_view scheme;
  for (std::string_view s : {std::string_view("https://"), std::string_view("http://")})
    if (rest.substr(0, s.size()) == s) scheme = s;
  if (scheme.empty()) return refuse("is not an http or https address");
  rest.remove_prefix(scheme.size());
  const std::size_t end = rest.find_first_of("/?#");
  // A query can start right after the host or behind a path, so the tail is searched again below.
  if (end != std::string_view::npos && rest[end] != '/') return refuse("has a query or a fragment");
  const std::string_view tail = end == std::string_view::npos ? std::string_view() : rest.substr(end);
  if (tail.find_first_of("?#") != std::string_view::npos) return refuse("has a query or a fragment");
  // Whatever goes into the page's policy is one source: no space, quote,
  // semicolon or comma can pass.
  for (char c : tail)
    if (static_cast<unsigned char>(c) <= ' ' || c == ';' || c == ',' || c == '\'' || c == '"' || c == 0x7f)
      return refuse("has characters an address cannot have");
  std::string_view authority = rest.substr(0, end);
  if (authority.find('@') != std::string_view::npos) return refuse("carries a user name or a password");
  std::string_view host = authority;
  std::string_view port;
  // Brackets hold an IPv6 address, whose colons must not be taken for the port's: "[::1]:8080"
  // gives host "[::1]" and port "8080".
  if (!authority.empty() && authority.front() == '[') {
    const std::size_t close = authority.find(']');
    if (close == std::string_view::npos) return refuse("has no host");
    host = authority.substr(0, close + 1);
    const std::string_view after = authority.substr(close + 1);
    if (!after.empty()) {
      if (after.front() != ':') return refuse("has no host");
      port = after.substr(1);
      if (port.empty()) return refuse("has a bad port");
    }
    if (host.size() < 3) return refuse("has no host");
    for (char c : host.substr(1, host.size() - 2))
      if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || c == ':' || c == '.')) return refuse("has no host");
  } else {
    if (const std::size_t colon = authority.find(':'); colon != std::string_view::npos) {
      host = authority.substr(0, colon);
      port = authority.substr(colon + 1);
      if (port.empty()) return refuse("has a bad port");
    }
    if (host.empty() || host.front() == '.' || host.front() == '-') return refuse("has no host");
    for (char c : host)
      if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || c == '.' || c == '-')) return refuse("has no host");
  }
  if (!port.empty()) {
    // At most five digits keep value below 100000, so it cannot overflow before the range test.
    if (port.size() > 5) return refuse("has a bad port");
    unsigned value = 0;
    for (char c : port) {
      if (c < '0' || c > '9') return refuse("has a bad port");
      value = value * 10 + static_cast<unsigned>(c - '0');
    }
    if (value == 0 || value > 65535) return refuse("has a bad port");
  }
  std::string origin(scheme);
  origin += host;
  // Going through a number drops leading zeros, so "080" and "80" give one origin.
  if (!port.empty()) origin += ":" + std::to_string(std::stoul(std::string(port)));
  return origin;
}

std::string page_policy(std::string_view extra_origin) {
  std::string policy(kPagePolicy);
  if (extra_origin.empty()) return policy;
  // This text has to match kPagePolicy letter for letter, since the insertion point is found by
  // searching for it. The added origin goes right behind it, after a space, and so joins the same
  // rule.
  const std::string own = "connect-src tessarel://app/ipc/";
  const std::size_t at = policy.find(own);
  policy.insert(at + own.size(), " " + std::string(extra_origin));
  return policy;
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

// The prefix test comes on top of navigation_allowed(), which also accepts about:blank and
// about:srcdoc; those may not read.
bool clipboard_read_allowed(std::string_view uri) {
  return uri.substr(0, kAppOrigin.size()) == kAppOrigin && navigation_allowed(uri);
}

// Undoes percent escapes one at a time; for "%3A" the digits 3 and 10 give 58, a colon.
std::optional<std::string> command_name_from_path(std::string_view path) {
  if (path.substr(0, kCommandPrefix.size()) != kCommandPrefix) return std::nullopt;
  const std::string_view escaped = path.substr(kCommandPrefix.size());
  std::string name;
  for (std::size_t i = 0; i < escaped.size(); ++i) {
    if (escaped[i] == '%') {
      // Two characters must follow the percent sign: in "%4" i + 2 is 2, the size, so the name is
      // refused.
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

// Eight words of 32 bits, four bits to a digit, make the 64 digits. The lowest bits come first, so
// 0x1234abcd is written "dcba4321".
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
