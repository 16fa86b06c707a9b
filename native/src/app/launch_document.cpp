#include "app/launch_document.h"

#include <filesystem>

#include <nlohmann/json.hpp>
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

  std::error_code ec;
  bool accepted = false;
  if (ext == "tsrl" || ext == "lyx") accepted = fs::is_regular_file(path, ec);
  else if (ext == "tsrlbook") accepted = fs::is_directory(path, ec);
  if (!accepted) return std::nullopt;

  const fs::path canonical = fs::canonical(path, ec);
  if (ec) return std::string(argument);
  return canonical.string();
}

namespace {

// Only "there is nothing by that name" counts: a file that cannot be looked
// at for another reason (a folder without permission) is not called missing.
bool names_nothing(const std::string& argument) {
  if (argument.empty() || argument.front() == '-') return false;
  std::error_code ec;
  const fs::file_status status = fs::symlink_status(fs::path(argument), ec);
  return status.type() == fs::file_type::not_found;
}

}  // namespace

LaunchDocuments launch_documents(std::span<const std::string> arguments) {
  LaunchDocuments launch;
  for (const std::string& a : arguments) {
    if (auto path = launch_document_path(a)) launch.documents.push_back(std::move(*path));
    else if (names_nothing(a)) launch.missing.push_back(a);
  }
  return launch;
}

std::string launch_documents_json(const LaunchDocuments& launch) {
  nlohmann::json list = nlohmann::json::array();
  for (const std::string& path : launch.documents) list.push_back(path);
  for (const std::string& name : launch.missing) list.push_back({{"missing", name}});
  // Names come from the command line and need not be UTF-8; such bytes are
  // replaced rather than ending the answer.
  return list.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace tessarel
