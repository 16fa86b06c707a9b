#pragma once
// Finding an outside program by its bare name.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tessarel {

/// Where programs are looked for. A value, so that a caller (or a test)
/// can point the search at folders of its own; `from_environment` gives
/// the editor's usual one.
struct ProgramSearch {
  /// The application's tools folder, when it was recorded at start-up.
  std::optional<std::filesystem::path> tools_dir;
  /// The search path, ":"-separated as in `PATH`.
  std::string path;
  /// The user's home folder, for the per-user program folder
  /// "~/.local/bin"; nothing when `HOME` is not set.
  std::optional<std::filesystem::path> home;

  /// The search the editor uses: `tools_dir` as recorded, `PATH` and
  /// `HOME` as the environment holds them now (read anew on every call).
  static ProgramSearch from_environment(std::optional<std::filesystem::path> tools_dir);
};

/// The full path of the program `name` ("xelatex"), or nothing. The
/// candidates, in order: the tools folder's "bin" and the tools folder
/// itself; each folder of the search path; "~/.local/bin". The first
/// candidate that is a regular file (links followed) with execute
/// permission wins; a folder of that name, or a file that may not be run,
/// is passed over. Empty entries of the search path are skipped rather
/// than taken as the current folder. A name holding "/" finds nothing.
/// Never fails otherwise.
std::optional<std::filesystem::path> find_program(std::string_view name,
                                                  const ProgramSearch& search);

}  // namespace tessarel
