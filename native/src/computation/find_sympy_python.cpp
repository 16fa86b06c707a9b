/*
 * Tries each name in turn by running a real import, and returns the path that was run, not the
 * name.
 */
#include "computation/find_sympy_python.h"

#include <string>

#include "process/run_hidden.h"

namespace tessarel {

std::optional<std::filesystem::path> find_sympy_python(const ProgramSearch& search,
                                                       std::chrono::milliseconds time_limit) {
  const std::string arguments[] = {"-c", "import sympy"};
  RunOptions options;
  options.time_limit = time_limit;
  options.output_limit = 4096;
  for (const char* name : {"python3", "python"}) {
    auto program = find_program(name, search);
    // A missing "python3" ends only this round, so "python" still gets its turn.
    if (!program) continue;
    auto run = run_hidden("/", *program, arguments, options);
    if (run && run.value().exit_code == 0) return program;
  }
  return std::nullopt;
}

}  // namespace tessarel
