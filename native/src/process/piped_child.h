#pragma once
// A child process that is talked to for as long as it lives: its standard
// input and output are pipes the caller writes and reads, each exchange
// bounded by a deadline, its error output is discarded. Like `run_hidden`,
// it gets a fixed argument list (never a shell) and a process group of its
// own, which is killed as a whole when the child is ended, so nothing it
// started outlives it.

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/result.h"
#include "base/descriptor.h"

namespace tessarel {

/// Where a piped child runs and what it is given.
struct PipedOptions {
  /// Its working folder.
  std::filesystem::path folder = "/";
  /// Variables set on top of the editor's own environment.
  std::vector<std::pair<std::string, std::string>> environment;
  /// A descriptor the child gets as its descriptor 3 (a sandbox reports on
  /// it); -1 for none. Every other descriptor above 2 is closed.
  int descriptor_3 = -1;
};

/// What one read gave.
enum class ReadEnd {
  Data,      ///< some bytes came
  Finished,  ///< the child closed its output (it ended, or will)
  TimedOut,  ///< nothing came before the deadline
  Failed,    ///< the read failed
};

/// One running child with piped input and output. Moving it moves the
/// child; destroying it ends the child (its whole process group is killed)
/// and reaps it.
class PipedChild {
public:
  using Deadline = std::chrono::steady_clock::time_point;

  /// Starts `program` (a full path) with `arguments` in their order.
  /// Errors: "Could not run {program}: {reason}", with the code
  /// `program_missing` when the program itself could not be started.
  static Result<PipedChild> start(const std::filesystem::path& program, std::span<const std::string> arguments,
                                  const PipedOptions& options = {});

  PipedChild(PipedChild&& other) noexcept;
  PipedChild& operator=(PipedChild&&) = delete;
  PipedChild(const PipedChild&) = delete;
  PipedChild& operator=(const PipedChild&) = delete;
  ~PipedChild();

  /// Writes every byte of `bytes` to the child's input before `deadline`.
  /// Never raises SIGPIPE. Errors: the child no longer reads its input
  /// ("The program stopped reading its input."), the deadline passed ("The
  /// program did not take its input in time."), or the system's reason.
  Status write_all(std::string_view bytes, Deadline deadline);

  /// Waits until `deadline` for output and appends what came (at most
  /// `most` bytes) to `into`.
  ReadEnd read_some(std::string& into, std::size_t most, Deadline deadline);

  /// Closes the child's input, so that a child reading it sees its end.
  void close_input() { input_.reset(); }

  /// Kills the child's process group and reaps the child; nothing once it
  /// has been ended.
  void end();

  /// The child's process id (its group's id too); -1 once ended.
  pid_t pid() const { return pid_; }

private:
  PipedChild(pid_t pid, Descriptor input, Descriptor output)
      : pid_(pid), input_(std::move(input)), output_(std::move(output)) {}

  pid_t pid_ = -1;
  Descriptor input_;
  Descriptor output_;
};

}  // namespace tessarel
