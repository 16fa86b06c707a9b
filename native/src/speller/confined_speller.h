#pragma once
// The system's speller starter: the program found through the program
// search, run inside the confinement every program that reads a document's
// content runs in. The speller reads the document's words, so it sees the
// system's programs and libraries, its own work folder and the folder of
// the dictionary it is given, nothing of the user's home.

#include <functional>

#include "process/find_program.h"
#include "speller/speller_process.h"

namespace tessarel {

/// Starts spellers confined. The search is asked anew at each start, so a
/// changed `PATH` or a newly installed speller is seen.
class ConfinedSpellers final : public SpellerStarter {
public:
  explicit ConfinedSpellers(std::function<ProgramSearch()> search) : search_(std::move(search)) {}

  /// Errors: "{program} is not installed." when the search finds no such
  /// program; the confinement's refusal when bubblewrap is missing or
  /// cannot make the sandbox by `deadline`; "Could not run …" when the
  /// program cannot be started.
  Result<std::unique_ptr<SpellerProcess>> start(const SpellCommand& command, Deadline deadline) override;

private:
  std::function<ProgramSearch()> search_;
};

}  // namespace tessarel
