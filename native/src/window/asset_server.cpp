/*
 * Turns a request path into an embedded file by trying up to four table paths in order, and labels
 * the result with a type taken from its extension. It keeps no state of its own.
 */
#include "window/asset_server.h"

#include <algorithm>
#include <array>
#include <utility>

namespace tessarel {

std::string mime_type_for(std::string_view path) {
  // The size must equal the number of rows. A larger one would add rows with an empty extension,
  // which a name ending in "." would match.
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 22> types{{
      {"html", "text/html; charset=utf-8"},
      {"js", "text/javascript; charset=utf-8"},
      {"mjs", "text/javascript; charset=utf-8"},
      {"css", "text/css; charset=utf-8"},
      {"json", "application/json"},
      {"wasm", "application/wasm"},
      {"svg", "image/svg+xml"},
      {"png", "image/png"},
      {"jpg", "image/jpeg"},
      {"jpeg", "image/jpeg"},
      {"gif", "image/gif"},
      {"webp", "image/webp"},
      {"ico", "image/x-icon"},
      {"woff", "font/woff"},
      {"woff2", "font/woff2"},
      {"ttf", "font/ttf"},
      {"otf", "font/otf"},
      {"txt", "text/plain; charset=utf-8"},
      {"tex", "text/plain; charset=utf-8"},
      {"xml", "application/xml"},
      {"map", "application/json"},
      {"bin", "application/octet-stream"},
  }};
  // Only the last path segment counts, so "/v1.2/readme" has no extension.
  const std::size_t slash = path.rfind('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return "application/octet-stream";
  std::string ext(name.substr(dot + 1));
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
  for (const auto& [e, type] : types)
    if (e == ext) return std::string(type);
  return "application/octet-stream";
}

std::optional<ServedAsset> serve_asset(const AssetTable& table, std::string_view request_path,
                                       const FallbackNote& note) {
  std::string asked(request_path);
  if (asked.empty() || asked == "/") asked = "/index.html";
  if (asked.front() != '/') asked.insert(asked.begin(), '/');

  // "/guide/" and "/guide" find the same folder page.
  std::string base = asked;
  // "/guide/" is tried as "/guide/", "/guide.html", "/guide/index.html" and "/index.html".
  if (base.size() > 1 && base.back() == '/') base.pop_back();
  const std::array<std::string, 4> candidates{asked, base + ".html", base + "/index.html",
                                              "/index.html"};
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    const std::string& tried = candidates[i];
    // Called before the lookup, so it also hears of fallbacks that turn out to be absent.
    if (i > 0 && note) note(asked, tried);
    // The type follows the path that was found: "/guide" served from "/guide.html" is HTML. An
    // entry that fails to decompress counts as absent, and the next candidate is tried.
    if (auto bytes = asset_bytes(table, tried))
      return ServedAsset{tried, std::move(*bytes), mime_type_for(tried)};
  }
  return std::nullopt;
}

}  // namespace tessarel
