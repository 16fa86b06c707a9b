#pragma once

#include <string>
#include <utility>
#include <vector>

namespace tessarel {

/// The editor's environment with `overrides` set on top of it, as
/// "NAME=value" entries for a child process.
std::vector<std::string> child_environment(const std::vector<std::pair<std::string, std::string>>& overrides);

/// The null-terminated pointer list `execve` and `posix_spawn` take; it
/// points into `texts`, which must outlive it.
std::vector<char*> pointers_to(std::vector<std::string>& texts);

}  // namespace tessarel
