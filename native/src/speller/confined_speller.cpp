#include "speller/confined_speller.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "process/confinement.h"
#include "process/work_folder.h"

namespace tessarel {
namespace {

namespace fs = std::filesystem;
using SteadyClock = std::chrono::steady_clock;

constexpr std::string_view kPurpose = "Hebrew spelling cannot be checked";

/// How often a speller's work folder is looked at while the editor waits
/// for its answer.
constexpr auto kCapLook = std::chrono::milliseconds(200);

/// The cap's sentence as the phrase the spelling notice ends with: "the
/// work of this spelling check grew past 512 MiB, so it was stopped".
std::string cap_phrase(std::uint64_t limit) {
  std::string phrase = work_limit_sentence("spelling check", limit);
  if (!phrase.empty()) phrase.front() = static_cast<char>(phrase.front() - 'A' + 'a');
  if (phrase.ends_with('.')) phrase.pop_back();
  return phrase;
}

/// A speller in its sandbox, with the sandbox's work folder. The members
/// end in reverse order: the process first, then its folder. Each file it
/// writes is held to the cap by the system; the folder as a whole is looked
/// at while the editor talks to it, and a speller whose folder grew past the
/// cap is ended at once.
class ConfinedSpeller final : public SpellerProcess {
public:
  ConfinedSpeller(WorkFolder folder, WorkCap cap, PipedChild child, SandboxStatus status)
      : folder_(std::move(folder)), cap_(std::move(cap)), child_(std::move(child)), status_(std::move(status)) {}
  // Ending bubblewrap ends its sandbox a moment later: the folder is
  // removed only once nothing in the sandbox can write to it.
  ~ConfinedSpeller() override {
    child_.end();
    status_.end_and_wait();
  }

  Status write_all(std::string_view bytes, Deadline deadline) override {
    if (over_cap()) return fail(*stopped_);
    Status written = child_.write_all(bytes, deadline);
    if (over_cap()) return fail(*stopped_);
    return written;
  }
  ReadEnd read_some(std::string& into, std::size_t most, Deadline deadline) override {
    for (;;) {
      if (over_cap()) return ReadEnd::Failed;
      const Deadline slice = std::min(deadline, SteadyClock::now() + kCapLook);
      const ReadEnd end = child_.read_some(into, most, slice);
      if (end == ReadEnd::TimedOut && slice < deadline) continue;
      return over_cap() ? ReadEnd::Failed : end;
    }
  }
  std::optional<std::string> stopped_because() const override { return stopped_; }

private:
  bool over_cap() {
    if (stopped_) return true;
    if (!cap_.exceeded()) return false;
    child_.end();
    stopped_ = cap_phrase(cap_.limit());
    return true;
  }

  WorkFolder folder_;
  WorkCap cap_;
  std::optional<std::string> stopped_;
  PipedChild child_;
  // Kept open while the speller runs: bubblewrap writes its last report
  // (the exit code) there when the speller ends.
  SandboxStatus status_;
};

/// The dictionary a `-d` argument names by path: its folder must be seen
/// inside the sandbox (a bare name is looked up in the system's folders).
std::vector<fs::path> dictionary_folders_named(const std::vector<std::string>& args) {
  std::vector<fs::path> folders;
  for (std::size_t i = 0; i + 1 < args.size(); ++i) {
    if (args[i] == "-d" && args[i + 1].find('/') != std::string::npos)
      folders.push_back(fs::path(args[i + 1]).parent_path());
  }
  return folders;
}

}  // namespace

ConfinedSpellers::ConfinedSpellers(std::function<ProgramSearch()> search, std::uint64_t work_limit)
    : search_(std::move(search)), work_limit_(work_limit), thread_([this] {
        std::unique_lock lock(mutex_);
        for (;;) {
          wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
          if (queue_.empty()) return;  // stopping, with nothing left to start
          std::function<void()> work = std::move(queue_.front());
          queue_.pop_front();
          lock.unlock();
          work();
          lock.lock();
        }
      }) {}

ConfinedSpellers::~ConfinedSpellers() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void ConfinedSpellers::on_starting_thread(std::function<void()> work) {
  std::mutex done_mutex;
  std::condition_variable done_signal;
  bool done = false;
  {
    std::lock_guard lock(mutex_);
    queue_.push_back([&] {
      work();
      std::lock_guard done_lock(done_mutex);
      done = true;
      done_signal.notify_all();
    });
  }
  wake_.notify_all();
  std::unique_lock done_lock(done_mutex);
  done_signal.wait(done_lock, [&] { return done; });
}

Result<std::unique_ptr<SpellerProcess>> ConfinedSpellers::start(const SpellCommand& command, Deadline deadline) {
  const std::optional<fs::path> program = find_program(command.program, search_());
  if (!program) return fail_missing(fs::path(command.program).filename().string(), command.program + " is not installed.");
  auto confinement = system_confinement(kPurpose);
  if (!confinement) return confinement.failure();
  auto folder = WorkFolder::make(temporary_folder(), "tessarel-speller-",
                                 "The speller's work folder could not be made: ");
  if (!folder) return folder.failure();

  ConfinedView view;
  view.work_folder = folder.value().path();
  view.read_only = dictionary_folders_named(command.args);
  view.read_only.push_back(*program);  // a program outside "/usr" (a user's own) must be seen too
  view.purpose = std::string(kPurpose);
  view.work_limit = work_limit_;
  view.work_name = "spelling check";

  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0)
    return fail("Outside programs run here only inside a sandbox, and the sandbox could not be started (" +
                std::string(std::strerror(errno)) + "), so " + std::string(kPurpose) + ".");
  Descriptor status_write(fds[1]);
  ::fcntl(fds[0], F_SETFL, ::fcntl(fds[0], F_GETFL) | O_NONBLOCK);
  SandboxStatus status{Descriptor(fds[0])};

  auto capped = confinement.value().capped_command(*program, command.args, view);
  if (!capped) return capped.failure();
  const std::vector<std::string> arguments(capped.value().begin() + 1, capped.value().end());
  const fs::path starter = capped.value().front();
  WorkCap cap(view.work_folder, view.work_limit);
  PipedOptions options;
  options.folder = view.work_folder;
  options.descriptor_3 = status_write.get();
  std::optional<Result<PipedChild>> started;
  on_starting_thread(
      [&] { started.emplace(PipedChild::start(starter, arguments, options)); });
  Result<PipedChild>& child = *started;
  status_write.reset();
  if (!child) {
    return fail("Outside programs run here only inside a sandbox, and the sandbox could not be started (" +
                child.error() + "), so " + std::string(kPurpose) + ".");
  }
  if (!status.wait_made(deadline)) {
    return fail("Outside programs run here only inside a sandbox, and the sandbox could not be started (it did not "
                "start in time, or refused), so " +
                std::string(kPurpose) + ".");
  }
  return std::unique_ptr<SpellerProcess>(std::make_unique<ConfinedSpeller>(
      std::move(folder).value(), std::move(cap), std::move(child).value(), std::move(status)));
}

}  // namespace tessarel
