#pragma once
// The files of a drop: a `text/uri-list` (one URI a line, "#" lines are
// comments) read into the absolute paths of the local files it names.

#include <string>
#include <string_view>
#include <vector>

namespace tessarel {

/// The absolute paths of the `file:` URIs of `list`, in order, percent
/// escapes decoded (the path's bytes, UTF-8 as the system writes names).
/// Lines end in LF or CRLF; blank and comment lines are skipped. A line is
/// dropped when it is no `file:` URI, names a host other than none,
/// "localhost" or `own_host`, carries a broken escape or an escaped NUL,
/// or does not name an absolute path.
std::vector<std::string> uri_list_paths(std::string_view list, std::string_view own_host = {});

}  // namespace tessarel
