#include "app/data_folders.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <system_error>

namespace tessarel {

namespace fs = std::filesystem;

namespace {

std::optional<fs::path> xdg_folder(const char* variable, const char* home_relative) {
  if (const char* v = std::getenv(variable); v && *v && fs::path(v).is_absolute())
    return fs::path(v) / "tessarel";
  if (const char* home = std::getenv("HOME"); home && *home && fs::path(home).is_absolute())
    return fs::path(home) / home_relative / "tessarel";
  return std::nullopt;
}

}  // namespace

std::optional<fs::path> resolve_data_dir() {
  auto dir = xdg_folder("XDG_DATA_HOME", ".local/share");
  if (!dir) return std::nullopt;
  std::error_code ec;
  fs::create_directories(dir->parent_path(), ec);
  // mkdir with 0700 directly, so the folder is never readable by others,
  // not even for a moment; an existing folder keeps its mode.
  if (::mkdir(dir->c_str(), 0700) != 0 && errno != EEXIST) return std::nullopt;
  if (!fs::is_directory(*dir, ec)) return std::nullopt;
  return dir;
}

std::optional<fs::path> resolve_cache_dir() { return xdg_folder("XDG_CACHE_HOME", ".cache"); }

}  // namespace tessarel
