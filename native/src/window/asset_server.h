#pragma once
// Answers the page's requests for files from the embedded table, with the
// fallbacks that let page routes and extension-less names find their file.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "window/asset_table.h"

namespace tessarel {

/// One served file: the table path it came from, its bytes and its type.
struct ServedAsset {
  std::string path;
  std::string bytes;
  std::string mime_type;
};

/// Told of every fallback taken: the path asked for and the path tried.
using FallbackNote = std::function<void(std::string_view asked, std::string_view tried)>;

/// The file for a request path (the URI's path, without query or fragment).
/// "" and "/" mean "/index.html"; an absent path is tried with ".html"
/// appended, then with "/index.html" appended, then "/index.html" itself.
/// Answers nothing only when the table lacks even "/index.html".
std::optional<ServedAsset> serve_asset(const AssetTable& table, std::string_view request_path,
                                       const FallbackNote& note = {});

/// The MIME type for a file name, from its extension (lower-cased);
/// "application/octet-stream" when the extension is not known.
std::string mime_type_for(std::string_view path);

}  // namespace tessarel
