/*
 * Turns command-line arguments into document paths, keeping argument order and dropping those that
 * fail the test on extension and file kind.
 */
#include "app/launch_document.h"

#include <filesystem>
#include <system_error>

namespace tessarel {

namespace fs = std::filesystem;

std::optional<std::string> launch_document_path(std::string_view argument) {
  const fs::path path{std::string(argument)};
  // The extension after the last dot of the last part; "x." or ".tsrl"
  // alone (a hidden name) has none.
  const std::string name = path.filename().string();
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0 || dot + 1 == name.size()) return std::nullopt;
  std::string ext = name.substr(dot + 1);
  for (char& c : ext)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');

  // With an error code, these checks answer false for a missing or unreadable path instead of
  // throwing.
  std::error_code ec;
  bool accepted = false;
  if (ext == "tsrl" || ext == "lyx") accepted = fs::is_regular_file(path, ec);
  else if (ext == "tsrlbook") accepted = fs::is_directory(path, ec);
  if (!accepted) return std::nullopt;

  // Resolves symbolic links and needs the path to exist; if it fails after the check passed, the
  // argument is still answered as given.
  const fs::path canonical = fs::canonical(path, ec);
  if (ec) return std::string(argument);
  return canonical.string();
}

std::vector<std::string> launch_documents(std::span<const std::string> arguments) {
  std::vector<std::string> documents;
  for (const std::string& a : arguments)
    if (auto path = launch_document_path(a)) documents.push_back(std::move(*path));
  return documents;
}

}  // namespace tessarel
