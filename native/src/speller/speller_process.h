#pragma once
// A running speller as the spelling code talks to it, and what starts one:
// the system's starter runs the speller confined; tests hand in stand-ins.

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"
#include "process/piped_child.h"
#include "speller/spell_command.h"

namespace tessarel {

/// One running speller. Destroying it ends the process.
class SpellerProcess {
public:
  using Deadline = std::chrono::steady_clock::time_point;
  virtual ~SpellerProcess() = default;
  /// Writes every byte to the speller's input before `deadline`; an error
  /// when it cannot be written in full.
  virtual Status write_all(std::string_view bytes, Deadline deadline) = 0;
  /// Waits until `deadline` for output, appending at most `most` bytes of
  /// it to `into`.
  virtual ReadEnd read_some(std::string& into, std::size_t most, Deadline deadline) = 0;
  /// Why the speller was stopped from this side, when it was (its work grew
  /// past its cap), as a short phrase; none otherwise.
  virtual std::optional<std::string> stopped_because() const { return std::nullopt; }
};

/// Starts spellers.
class SpellerStarter {
public:
  using Deadline = SpellerProcess::Deadline;
  virtual ~SpellerStarter() = default;
  /// Starts `command` with its input and output piped and its error output
  /// discarded, ready by `deadline`. Errors: the program is not found, or
  /// it (or its confinement) cannot be started.
  virtual Result<std::unique_ptr<SpellerProcess>> start(const SpellCommand& command, Deadline deadline) = 0;
};

}  // namespace tessarel
