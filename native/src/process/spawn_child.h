#pragma once
// Starting an outside program: the one preparation every run shares.

#include <sys/types.h>

#include <filesystem>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "base/result.h"

namespace tessarel {

/// What a child starts with. A standard stream left at -1 reads from or
/// writes to /dev/null.
struct ChildSetup {
  /// Its working folder.
  std::filesystem::path folder = "/";
  /// The name used in messages; the program's path when empty.
  std::string named_program;
  int standard_input = -1;
  int standard_output = -1;
  int standard_error = -1;
  /// A descriptor the child gets as its descriptor 3 (-1: none).
  int descriptor_3 = -1;
  /// Variables set on top of the editor's own environment.
  std::vector<std::pair<std::string, std::string>> environment;
};

/// Starts `program` (a path, not searched for) with `arguments` and answers
/// its process id. The child runs in a process group of its own, with no
/// signal blocked and the signals the editor may ignore back to their
/// defaults, and holds no descriptor but its three streams and, if given,
/// descriptor 3; its first argument is the program's path.
/// Failures: "Could not run {program}: {reason}" when the folder cannot be
/// entered or the editor has no descriptor left; with the code
/// `program_missing` when the program itself could not be started.
Result<pid_t> spawn_child(const std::filesystem::path& program, std::span<const std::string> arguments,
                          const ChildSetup& setup);

}  // namespace tessarel
