#pragma once
// Running an outside program confined by the operating system. A program
// that reads a document's content (TeX and its drivers, a browser printing
// a page, an office converter, a language server) does what the document
// tells it to, and a document can come from anyone: such a program sees the
// system's programs and libraries, the read-only files its caller names and
// its own work folder, and nothing else of the computer: not the user's
// home, not the rest of the temporary folder, not the network. Debian's
// bubblewrap makes the confinement without privileges. Where it is missing
// or cannot start, the run is refused; it never runs unconfined.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/descriptor.h"
#include "base/result.h"
#include "process/run_hidden.h"

namespace tessarel {

/// What a confined program sees and is given, beyond the system's programs
/// and libraries ("/usr" with the links into it, the dynamic linker's
/// cache), a fresh "/proc" and a minimal "/dev".
struct ConfinedView {
  /// The one folder it may write, seen at its own path. It is also its
  /// working folder, its `HOME` and its `TMPDIR`, so that whatever the
  /// program keeps for itself goes there and is removed with it.
  std::filesystem::path work_folder;
  /// Files and folders it may read, each at its own path; one that does not
  /// exist on this computer is left out.
  std::vector<std::filesystem::path> read_only;
  /// Folders searched for programs (`PATH`) before "/usr/bin" and "/bin".
  std::vector<std::filesystem::path> program_folders;
  /// Variables set on top of the minimal environment (`PATH`, `HOME`,
  /// `TMPDIR`, `LANG`); nothing of the editor's own environment is passed.
  std::vector<std::pair<std::string, std::string>> environment;
  /// What the refusal says cannot be done, as the end of its sentence:
  /// "the picture cannot be drawn".
  std::string purpose;
  /// The most the run may add to its work folder, in bytes. A document
  /// decides what TeX writes, and a loop of writes would otherwise fill the
  /// user's disk: no file may grow past it, and a run whose folder grows by
  /// more is stopped at once.
  std::uint64_t work_limit = std::uint64_t{512} << 20;
  /// What the run makes, as the sentence at the cap names it: "picture",
  /// "export".
  std::string work_name = "run";
};

/// The sentence of a run stopped at its cap: "The work of this picture grew
/// past 512 MiB, so it was stopped." (the size in whole MiB or KiB where it
/// is one, else in bytes).
std::string work_limit_sentence(std::string_view work_name, std::uint64_t limit);

/// One run's work folder watched against its cap: what it held when the
/// run began, and whether it has since grown by the cap or more, or a file
/// in it has reached the cap. Links are not followed.
class WorkCap {
public:
  WorkCap(std::filesystem::path folder, std::uint64_t limit);
  bool exceeded() const;
  std::uint64_t limit() const { return limit_; }

private:
  std::filesystem::path folder_;
  std::uint64_t limit_;
  std::uint64_t before_;
};

/// What bubblewrap reports of one sandbox on its status descriptor, with a
/// hold on the sandbox's first process once it is named. Everything a run
/// starts lives in the sandbox's own process namespace, and the kernel lets
/// that first process end only after every other one has: once it has
/// ended, nothing of the run can write into its work folder any more. A
/// stopped run ends bubblewrap at once, and its sandbox a moment later, so
/// the caller waits for that before it removes the folder.
class SandboxStatus {
public:
  /// `status` is the read end of the status descriptor, made non-blocking.
  explicit SandboxStatus(Descriptor status) : status_(std::move(status)) {}

  /// Reads what has been reported so far, without waiting, and takes hold
  /// of the first process once it is named.
  void follow();
  /// Waits, until `deadline`, for the sandbox to be made; false when the
  /// descriptor closes or the deadline passes first.
  bool wait_made(std::chrono::steady_clock::time_point deadline);

  /// The sandbox was made: its first process was named.
  bool made() const;
  /// The program ran in it to its end: its exit code was reported.
  bool program_ran() const;

  /// Ends what is left of the sandbox and waits, at most `limit`, until
  /// nothing of it is left. Ending bubblewrap alone is not enough: its
  /// sandbox ends with it only once the sandbox's first process has been
  /// told to die with its parent, and a run stopped early may come before.
  void end_and_wait(std::chrono::milliseconds limit = std::chrono::seconds(10));

private:
  void read_available();

  Descriptor status_;
  std::string report_;
  Descriptor first_process_;
};

/// The confinement: bubblewrap at a known path. A value; the system's is
/// found with `system_confinement`, and tests hand in stand-ins (one that
/// cannot start, one that only passes the run through).
class Confinement {
public:
  explicit Confinement(std::filesystem::path bwrap) : bwrap_(std::move(bwrap)) {}

  /// Runs `program` (a full path) with `arguments` inside the confinement
  /// `view` describes, bounded as `options` says (its time limit, output
  /// limit and extra variables; the variables go inside, after the view's;
  /// its `named_program` names the program in the error sentences).
  /// Everything the run starts (XeTeX's driver through `sh -c`, say) stays
  /// inside and ends with it.
  ///
  /// Errors:
  /// - the confinement cannot be set up (no user namespaces, a bubblewrap
  ///   that cannot be run): "Outside programs run here only inside a
  ///   sandbox, and the sandbox could not be started ({reason}), so
  ///   {purpose}.";
  /// - the program cannot be started inside it: "Could not run {program}:
  ///   {reason}", with the code `program_missing`;
  /// - the time limit: "{program} was stopped because it ran longer than
  ///   {limit}.";
  /// - the work folder grew by `view.work_limit` or more, or a file in it
  ///   reached that size (each file is held to it by the system's file-size
  ///   limit): the whole run is stopped, and the answer is
  ///   `work_limit_sentence`;
  /// - `options.watch` answered a sentence: the run is stopped with it.
  Result<RunOutput> run(const std::filesystem::path& program, std::span<const std::string> arguments,
                        const ConfinedView& view, const RunOptions& options = {}) const;

  /// What starts `program` inside `view` with every file the run writes
  /// held to `view.work_limit` by the system's file-size limit (through
  /// `prlimit`), its status reported on descriptor 3: the program to start
  /// first, then its arguments. For a program that keeps running while its
  /// caller talks to it; the caller watches the folder with a `WorkCap`.
  /// Refused as `run` refuses when `prlimit` or bubblewrap is missing.
  Result<std::vector<std::string>> capped_command(const std::filesystem::path& program,
                                                  std::span<const std::string> arguments, const ConfinedView& view,
                                                  const RunOptions& options = {}) const;

  /// The bubblewrap arguments that start `program` inside `view`, its
  /// status reported on descriptor 3. @internal
  std::vector<std::string> arguments_for(const std::filesystem::path& program,
                                         std::span<const std::string> arguments, const ConfinedView& view,
                                         const RunOptions& options) const;

  const std::filesystem::path& program() const { return bwrap_; }

private:
  std::filesystem::path bwrap_;
};

/// The system's bubblewrap ("/usr/bin/bwrap", else "/bin/bwrap"; never one
/// from the search path, since the confinement must not be the user's
/// choice of program), or the refusal "Outside programs run here only
/// inside a sandbox, and bubblewrap (`bwrap`), which makes it, is not
/// installed, so {purpose}."
Result<Confinement> system_confinement(std::string_view purpose);

}  // namespace tessarel
