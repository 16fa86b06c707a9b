/*
 * Turns a `ProgramSearch` into ordered lists of folders, which serve both to look a program up and
 * to extend an installer's search path. `search_path_folders` splits the given path and
 * `known_program_folders` adds the per-user folders, so both uses work from the same folders.
 * Nothing is cached: the disk is asked anew on each call.
 */
#include "process/find_program.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>

namespace tessarel {
namespace {

bool is_runnable_file(const std::filesystem::path& candidate) {
  std::error_code error;
  // The overload with an error code answers false where the other would throw. The type is checked
  // as well because X_OK also succeeds on a folder that may be entered.
  return std::filesystem::is_regular_file(candidate, error) &&
         ::access(candidate.c_str(), X_OK) == 0;
}

bool is_folder(const std::filesystem::path& candidate) {
  std::error_code error;
  return std::filesystem::is_directory(candidate, error);
}

// The path with doubled separators, "." components and a trailing separator
// gone, so that two spellings of one folder compare equal.
std::filesystem::path comparable(const std::filesystem::path& folder) {
  std::filesystem::path normal = folder.lexically_normal();
  // "/opt/bin/" normalizes with its trailing separator and so has an empty filename; its parent
  // path is "/opt/bin". The root "/" has no relative part and stays as it is.
  if (!normal.has_filename() && normal.has_relative_path()) normal = normal.parent_path();
  return normal;
}

}  // namespace

ProgramSearch ProgramSearch::from_environment(std::optional<std::filesystem::path> tools_dir) {
  ProgramSearch search;
  search.tools_dir = std::move(tools_dir);
  if (const char* path = std::getenv("PATH")) search.path = path;
  // An empty `HOME` counts as unset; otherwise the per-user folders would become relative paths
  // such as ".local/bin".
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
    search.home = std::filesystem::path(home);
  return search;
}

std::vector<std::filesystem::path> search_path_folders(std::string_view path) {
  std::vector<std::filesystem::path> folders;
  while (!path.empty()) {
    std::size_t colon = path.find(':');
    std::string_view entry = path.substr(0, colon);
    if (!entry.empty()) folders.emplace_back(entry);
    // The last entry has no colon after it. Going on would add 1 to npos, which wraps to 0, and
    // the same entry would be read forever.
    if (colon == std::string_view::npos) break;
    path.remove_prefix(colon + 1);
  }
  return folders;
}

std::vector<std::filesystem::path> known_program_folders(const ProgramSearch& search) {
  std::vector<std::filesystem::path> folders;
  if (!search.home) return folders;
  for (std::filesystem::path folder : {*search.home / ".local" / "bin", *search.home / "bin"})
    if (is_folder(folder)) folders.push_back(std::move(folder));
  return folders;
}

std::optional<std::filesystem::path> find_program(std::string_view name,
                                                  const ProgramSearch& search) {
  // Joining a folder with an absolute name drops the folder, and "../x" would leave it, so names
  // with a separator are refused before any path is built.
  if (name.empty() || name.find('/') != std::string_view::npos) return std::nullopt;

  std::vector<std::filesystem::path> folders;
  if (search.tools_dir) {
    folders.push_back(*search.tools_dir / "bin");
    folders.push_back(*search.tools_dir);
  }
  for (std::filesystem::path& folder : search_path_folders(search.path)) folders.push_back(std::move(folder));
  for (std::filesystem::path& folder : known_program_folders(search)) folders.push_back(std::move(folder));

  for (const std::filesystem::path& folder : folders) {
    std::filesystem::path candidate = folder / name;
    if (is_runnable_file(candidate)) return candidate;
  }
  return std::nullopt;
}

std::string installer_search_path(const ProgramSearch& search) {
  std::vector<std::filesystem::path> listed = search_path_folders(search.path);
  std::string joined = search.path;
  for (const std::filesystem::path& folder : known_program_folders(search)) {
    if (folder.native().find(':') != std::string::npos || path_list_has(listed, folder)) continue;
    // "/usr/bin" gets a separator first, while "/usr/bin:" already ends in one; both become
    // "/usr/bin:/home/u/bin" when that folder is appended.
    if (!joined.empty() && !joined.ends_with(':')) joined += ':';
    joined += folder.native();
    listed.push_back(folder);
  }
  return joined;
}

bool path_list_has(std::span<const std::filesystem::path> folders, const std::filesystem::path& folder) {
  const std::filesystem::path wanted = comparable(folder);
  return std::any_of(folders.begin(), folders.end(),
                     [&](const std::filesystem::path& entry) { return comparable(entry) == wanted; });
}

}  // namespace tessarel
