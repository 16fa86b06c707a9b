#pragma once
// Reading and replacing the small diagnostic files of the data folder. A
// file is replaced through "name.part", created afresh (never through a
// link) and moved over the old one, so a reader never sees half of it.
// @internal

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tessarel {

/// The text of `path` when it is a regular file (not followed through a
/// link) of at most 1 MiB; nothing otherwise.
std::optional<std::string> read_small_file(const std::filesystem::path& path);

/// Replaces `path` with `text`, creating its folder when missing; false
/// when any step fails (the old file is then left as it was).
bool replace_small_file(const std::filesystem::path& path, std::string_view text);

}  // namespace tessarel
