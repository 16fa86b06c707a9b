#pragma once
// Finding a Python that can do exact algebra with SymPy.

#include <chrono>
#include <filesystem>
#include <optional>

#include "process/find_program.h"

namespace tessarel {

/// How long one "import sympy" may take: a first import compiles its
/// modules and can take some seconds on a slow disk.
inline constexpr std::chrono::seconds kSympyImportLimit{30};

/// The full path of the first of "python3" and "python" that `find_program`
/// finds and whose run of `-c "import sympy"` exits with 0 within
/// `time_limit`, or nothing. A Python that cannot be started, fails the
/// import or runs past the limit (its process group is then killed) is
/// passed over. The path found is the one to run, so a different Python
/// earlier on a changed `PATH` is never taken in its place. Never fails.
std::optional<std::filesystem::path> find_sympy_python(const ProgramSearch& search,
                                                       std::chrono::milliseconds time_limit = kSympyImportLimit);

}  // namespace tessarel
