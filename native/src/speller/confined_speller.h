#pragma once
// The system's speller starter: the program found through the program
// search, run inside the confinement every program that reads a document's
// content runs in. The speller reads the document's words, so it sees the
// system's programs and libraries, its own work folder and the folder of
// the dictionary it is given, nothing of the user's home.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "process/find_program.h"
#include "speller/speller_process.h"

namespace tessarel {

/// Starts spellers confined. The search is asked anew at each start, so a
/// changed `PATH` or a newly installed speller is seen.
class ConfinedSpellers final : public SpellerStarter {
public:
  /// The most a speller may add to its work folder, in bytes.
  static constexpr std::uint64_t kWorkLimit = std::uint64_t{512} << 20;

  explicit ConfinedSpellers(std::function<ProgramSearch()> search, std::uint64_t work_limit = kWorkLimit);
  /// Ends the thread that starts the spellers, and with it any speller
  /// still running.
  ~ConfinedSpellers() override;

  /// Errors: "{program} is not installed." when the search finds no such
  /// program; the confinement's refusal when bubblewrap is missing or
  /// cannot make the sandbox by `deadline`; "Could not run …" when the
  /// program cannot be started.
  Result<std::unique_ptr<SpellerProcess>> start(const SpellCommand& command, Deadline deadline) override;

private:
  /// Runs `work` on the starting thread and waits for it.
  void on_starting_thread(std::function<void()> work);

  std::function<ProgramSearch()> search_;
  std::uint64_t work_limit_;
  // Bubblewrap ends its sandbox when the thread that started it ends (its
  // parent-death signal follows the thread, not the process). Sessions
  // outlive the check that started them, so every speller is started from
  // this one thread, which lives as long as the starter.
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> queue_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace tessarel
