#pragma once
// The per-user folders of the application on Linux.

#include <filesystem>
#include <optional>

namespace tessarel {

/// `$XDG_DATA_HOME/tessarel`, or `~/.local/share/tessarel` when the
/// variable is unset, empty or not absolute; created (with its parents)
/// with mode 0700 when missing. Nothing when neither variable gives an
/// absolute folder or the folder cannot be made.
std::optional<std::filesystem::path> resolve_data_dir();

/// `$XDG_CACHE_HOME/tessarel`, or `~/.cache/tessarel`; not created here.
std::optional<std::filesystem::path> resolve_cache_dir();

}  // namespace tessarel
