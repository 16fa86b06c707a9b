#pragma once
// Finding an outside program by its bare name, and the search path an
// installer is started with.

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tessarel {

/// Where programs are looked for. A value, so that a caller (or a test)
/// can point the search at folders of its own; `from_environment` gives
/// the editor's usual one.
struct ProgramSearch {
  /// The application's tools folder, when it was recorded at start-up.
  std::optional<std::filesystem::path> tools_dir;
  /// The search path, ":"-separated as in `PATH`.
  std::string path;
  /// The user's home folder, for the per-user program folders
  /// "~/.local/bin" and "~/bin"; nothing when `HOME` is not set.
  std::optional<std::filesystem::path> home;

  /// The search the editor uses: `tools_dir` as recorded, `PATH` and
  /// `HOME` as the environment holds them now (read anew on every call).
  static ProgramSearch from_environment(std::optional<std::filesystem::path> tools_dir);
};

/// The full path of the program `name` ("xelatex"), or nothing. The
/// candidates, in order: the tools folder's "bin" and the tools folder
/// itself; each folder of the search path; then `known_program_folders`.
/// The first candidate that is a regular file (links followed) with
/// execute permission wins; a folder of that name, or a file that may not
/// be run, is passed over. Empty entries of the search path are skipped
/// rather than taken as the current folder. A name holding "/" finds
/// nothing. Never fails otherwise.
std::optional<std::filesystem::path> find_program(std::string_view name,
                                                  const ProgramSearch& search);

/// The per-user folders where package managers and installers put
/// programs: "~/.local/bin", then "~/bin", each only when `search.home` is
/// set and the folder exists now. Empty without a home.
std::vector<std::filesystem::path> known_program_folders(const ProgramSearch& search);

/// The folders of a ":"-separated search path, in order, empty entries left
/// out.
std::vector<std::filesystem::path> search_path_folders(std::string_view path);

/// The `PATH` an installer's process is given: `search.path` as it is, with
/// each of `known_program_folders` that `path_list_has` does not find in it
/// appended, so a program the installer puts there is found by what it runs
/// next. A folder whose name holds ":" cannot be written in a search path
/// and is left out. A trailing ":" of `search.path` (an empty entry, which
/// some programs take as the current folder) gives its place to the first
/// folder appended. Without a home it is `search.path` unchanged.
std::string installer_search_path(const ProgramSearch& search);

/// Whether one of `folders` is the same folder as `folder`, compared
/// component by component: doubled separators, "." components and a
/// trailing separator do not matter; nothing else is resolved (no links, no
/// "..", no case folding). An empty list gives false.
bool path_list_has(std::span<const std::filesystem::path> folders, const std::filesystem::path& folder);

}  // namespace tessarel
