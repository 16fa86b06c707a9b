#pragma once
// Running an outside program as a child process and collecting what it
// wrote. The child gets a fixed argument list (never a shell), a null
// standard input, and pipes for its two outputs that are drained together;
// it runs in a process group of its own so that a run over its time limit,
// and anything the child left running behind it, can be ended as a whole.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "base/result.h"

namespace tessarel {

/// What a finished run yields. The exit code is not judged here: each
/// caller decides what it means.
struct RunOutput {
  /// The child's exit status (0 is success); a child ended by a signal
  /// reports 128 plus the signal number, as shells do.
  std::uint32_t exit_code = 0;
  /// What the child wrote to its standard output: every byte, or, past
  /// `RunOptions::output_limit`, the last that many.
  std::string standard_output;
  /// What the child wrote to its standard error, kept the same way.
  std::string standard_error;
  /// How many bytes were left out at the start of each output (0: none).
  std::uint64_t standard_output_cut = 0;
  std::uint64_t standard_error_cut = 0;
};

/// How a run is bounded and what it adds to the inherited environment.
struct RunOptions {
  /// The longest a run may last. A program that loops (a TeX picture that
  /// never ends, say) would otherwise hold a worker thread and a process
  /// for good; at the limit the child's whole process group is killed.
  std::chrono::milliseconds time_limit = std::chrono::seconds(60);
  /// Variables set for the child on top of the editor's own environment
  /// (a name given here replaces the inherited value).
  std::vector<std::pair<std::string, std::string>> environment;
  /// The most of each output that is kept: a child that talks without end
  /// (a TeX `\message` loop) would otherwise fill the editor's memory. The
  /// end of an output says most about how a run ended, so the last part is
  /// kept and the count of bytes left out is answered beside it.
  std::size_t output_limit = 64 * 1024;
  /// A descriptor the child gets as its descriptor 3 (a sandbox reports on
  /// it); -1 for none. Every other descriptor above 2 is closed.
  int descriptor_3 = -1;
  /// The program the error sentences name, when it is not the one started
  /// (a program started through a sandbox is named, not the sandbox); empty
  /// means `program`.
  std::filesystem::path named_program;
  /// Asked while the child runs, every `watch_interval`: a sentence stops
  /// the run (its whole process group is killed at once) and becomes the
  /// run's error; nothing lets it go on. A run whose work folder grows past
  /// its cap, or that the user cancels, ends this way.
  std::function<std::optional<std::string>()> watch;
  std::chrono::milliseconds watch_interval = std::chrono::milliseconds(100);
};

/// Runs `program` (a full path, as `find_program` answers it) with
/// `arguments` in their order, each reaching the child as one argument
/// whatever spaces, quotes or line breaks it holds, in the working folder
/// `folder`. Blocks until the child ends; call it on a worker thread.
///
/// Errors:
/// - the child cannot be started (no such file, no permission, a working
///   folder that does not exist): "Could not run {program}: {reason}";
///   when the program itself could not be started (not a missing working
///   folder, not the editor out of pipes) the error has the code
///   `program_missing`, so callers can tell it without reading the words;
/// - the child runs past `options.time_limit`: its process group is killed
///   and the answer is "{program} was stopped because it ran longer than
///   {limit}.".
/// - `options.watch` answers a sentence: the group is killed and that
///   sentence is the error.
/// ({program} is `options.named_program` when one is given.)
/// A child that ends with a non-zero exit code is no error. When the child
/// ends, whatever it left running in its process group is killed, so
/// nothing of the run outlives it.
Result<RunOutput> run_hidden(const std::filesystem::path& folder,
                             const std::filesystem::path& program,
                             std::span<const std::string> arguments,
                             const RunOptions& options = {});

/// A duration as the time-limit message words it: "60 seconds",
/// "1 second", "0.5 seconds". @internal
std::string duration_words(std::chrono::milliseconds duration);

}  // namespace tessarel
