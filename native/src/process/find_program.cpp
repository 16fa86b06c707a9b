#include "process/find_program.h"

#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace tessarel {
namespace {

bool is_runnable_file(const std::filesystem::path& candidate) {
  std::error_code error;
  return std::filesystem::is_regular_file(candidate, error) &&
         ::access(candidate.c_str(), X_OK) == 0;
}

}  // namespace

ProgramSearch ProgramSearch::from_environment(std::optional<std::filesystem::path> tools_dir) {
  ProgramSearch search;
  search.tools_dir = std::move(tools_dir);
  if (const char* path = std::getenv("PATH")) search.path = path;
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
    search.home = std::filesystem::path(home);
  return search;
}

std::optional<std::filesystem::path> find_program(std::string_view name,
                                                  const ProgramSearch& search) {
  if (name.empty() || name.find('/') != std::string_view::npos) return std::nullopt;

  std::vector<std::filesystem::path> folders;
  if (search.tools_dir) {
    folders.push_back(*search.tools_dir / "bin");
    folders.push_back(*search.tools_dir);
  }
  std::string_view path = search.path;
  while (!path.empty()) {
    std::size_t colon = path.find(':');
    std::string_view entry = path.substr(0, colon);
    if (!entry.empty()) folders.emplace_back(entry);
    if (colon == std::string_view::npos) break;
    path.remove_prefix(colon + 1);
  }
  if (search.home) folders.push_back(*search.home / ".local" / "bin");

  for (const std::filesystem::path& folder : folders) {
    std::filesystem::path candidate = folder / name;
    if (is_runnable_file(candidate)) return candidate;
  }
  return std::nullopt;
}

}  // namespace tessarel
