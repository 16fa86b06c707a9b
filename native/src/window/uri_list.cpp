#include "window/uri_list.h"

#include <optional>

namespace tessarel {

namespace {

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool same_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = lower(c);
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::optional<std::string> percent_decoded(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    const int high = i + 1 < text.size() ? hex_value(text[i + 1]) : -1;
    const int low = i + 2 < text.size() ? hex_value(text[i + 2]) : -1;
    if (high < 0 || low < 0) return std::nullopt;
    const char c = static_cast<char>(high * 16 + low);
    if (c == '\0') return std::nullopt;  // no path holds a NUL
    out += c;
    i += 2;
  }
  return out;
}

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

std::optional<std::string> local_path(std::string_view uri, std::string_view own_host) {
  constexpr std::string_view kScheme = "file:";
  if (uri.size() < kScheme.size() || !same_ignoring_case(uri.substr(0, kScheme.size()), kScheme)) return std::nullopt;
  std::string_view rest = uri.substr(kScheme.size());
  if (rest.substr(0, 2) == "//") {
    rest.remove_prefix(2);
    const size_t slash = rest.find('/');
    if (slash == std::string_view::npos) return std::nullopt;
    const std::string_view host = rest.substr(0, slash);
    const bool local = host.empty() || same_ignoring_case(host, "localhost") ||
                       (!own_host.empty() && same_ignoring_case(host, own_host));
    if (!local) return std::nullopt;
    rest.remove_prefix(slash);
  }
  // A query or fragment is no part of a file's name.
  if (rest.find_first_of("?#") != std::string_view::npos) return std::nullopt;
  auto path = percent_decoded(rest);
  if (!path || path->empty() || path->front() != '/') return std::nullopt;
  return path;
}

}  // namespace

std::vector<std::string> uri_list_paths(std::string_view list, std::string_view own_host) {
  std::vector<std::string> paths;
  while (!list.empty()) {
    const size_t end = list.find('\n');
    const std::string_view line = trimmed(list.substr(0, end));
    list = end == std::string_view::npos ? std::string_view{} : list.substr(end + 1);
    if (line.empty() || line.front() == '#') continue;
    if (auto path = local_path(line, own_host)) paths.push_back(std::move(*path));
  }
  return paths;
}

}  // namespace tessarel
