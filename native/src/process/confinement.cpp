#include "process/confinement.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/syscall.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <algorithm>
#include <system_error>

namespace tessarel {
namespace {

namespace fs = std::filesystem;

/// The folders at the root that Debian keeps as links into "/usr" (or, on
/// a system that has not merged them, as folders of their own).
constexpr const char* kRootProgramFolders[] = {"bin", "sbin", "lib", "lib32", "lib64", "libx32"};

/// System files every program needs and that say nothing about the user:
/// the dynamic linker's cache, and the links through which Debian names
/// some programs.
constexpr const char* kSystemFiles[] = {"/etc/ld.so.cache", "/etc/alternatives"};

std::string refusal(std::string_view reason, std::string_view purpose) {
  return "Outside programs run here only inside a sandbox, and the sandbox could not be started (" +
         std::string(reason) + "), so " + std::string(purpose) + ".";
}

/// The last line of `text` that is not blank, trimmed.
std::string last_line(std::string_view text) {
  const char* blanks = " \t\r\n";
  std::size_t end = text.find_last_not_of(blanks);
  if (end == std::string_view::npos) return {};
  text = text.substr(0, end + 1);
  std::size_t start = text.find_last_of('\n');
  text = start == std::string_view::npos ? text : text.substr(start + 1);
  std::size_t first = text.find_first_not_of(blanks);
  return std::string(text.substr(first));
}

bool lies_under(const fs::path& path, const fs::path& folder) {
  auto [end, ignored] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
  return end == folder.end();
}

/// The system's program that starts another under resource limits (it
/// comes with util-linux, which every Debian system has).
constexpr const char* kLimitPrograms[] = {"/usr/bin/prlimit", "/bin/prlimit"};

/// What a work folder holds: the disk it takes, all files together, and
/// its largest file's size. Links are not followed.
struct FolderSize {
  std::uint64_t used = 0;
  std::uint64_t largest = 0;
};

FolderSize size_of(const fs::path& folder) {
  FolderSize size;
  std::error_code error;
  for (fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, error), end;
       !error && it != end; it.increment(error)) {
    struct stat details{};
    if (::lstat(it->path().c_str(), &details) != 0) continue;
    const std::uint64_t apparent = details.st_size < 0 ? 0 : static_cast<std::uint64_t>(details.st_size);
    const std::uint64_t taken = static_cast<std::uint64_t>(details.st_blocks) * 512;
    size.used += std::max(apparent, taken);
    if (S_ISREG(details.st_mode)) size.largest = std::max(size.largest, apparent);
  }
  return size;
}

}  // namespace

WorkCap::WorkCap(fs::path folder, std::uint64_t limit)
    : folder_(std::move(folder)), limit_(limit), before_(size_of(folder_).used) {}

bool WorkCap::exceeded() const {
  const FolderSize now = size_of(folder_);
  return now.largest >= limit_ || (now.used > before_ && now.used - before_ >= limit_);
}

void SandboxStatus::read_available() {
  if (!status_.valid()) return;
  char buffer[4096];
  for (;;) {
    const ssize_t count = ::read(status_.get(), buffer, sizeof buffer);
    if (count > 0) {
      // A few short lines are expected; more is not a report to keep.
      if (report_.size() < 65536) report_.append(buffer, static_cast<std::size_t>(count));
      continue;
    }
    if (count < 0 && errno == EINTR) continue;
    if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    status_.reset();  // its end, or an error that ends it alike
    return;
  }
}

void SandboxStatus::follow() {
  read_available();
  if (first_process_.valid()) return;
  constexpr std::string_view key = "\"child-pid\"";
  const std::size_t at = report_.find(key);
  if (at == std::string::npos) return;
  std::size_t digits = report_.find_first_of("0123456789", at + key.size());
  long pid = 0;
  while (digits < report_.size() && report_[digits] >= '0' && report_[digits] <= '9' && pid < (1L << 30))
    pid = pid * 10 + (report_[digits++] - '0');
  if (pid > 0) first_process_ = Descriptor(static_cast<int>(::syscall(SYS_pidfd_open, static_cast<pid_t>(pid), 0)));
}

bool SandboxStatus::wait_made(std::chrono::steady_clock::time_point deadline) {
  for (;;) {
    follow();
    if (made()) return true;
    if (!status_.valid()) return false;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    if (left <= 0) return false;
    pollfd watched{status_.get(), POLLIN, 0};
    ::poll(&watched, 1, static_cast<int>(std::min<long long>(left, 60'000)));
  }
}

bool SandboxStatus::made() const { return report_.find("\"child-pid\"") != std::string::npos; }

bool SandboxStatus::program_ran() const { return report_.find("\"exit-code\"") != std::string::npos; }

void SandboxStatus::end_and_wait(std::chrono::milliseconds limit) {
  follow();
  if (!first_process_.valid()) return;
  // The first process is the sandbox's own first in its process numbers:
  // when it ends, the system ends everything else in the sandbox. Held by
  // its descriptor, it cannot be another process by now.
  ::syscall(SYS_pidfd_send_signal, first_process_.get(), SIGKILL, nullptr, 0);
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    if (left <= 0) return;
    pollfd ended{first_process_.get(), POLLIN, 0};
    const int ready = ::poll(&ended, 1, static_cast<int>(left));
    if (ready != 0 && !(ready < 0 && errno == EINTR)) return;
  }
}

std::string work_limit_sentence(std::string_view work_name, std::uint64_t limit) {
  std::string words;
  if (limit != 0 && limit % (std::uint64_t{1} << 20) == 0)
    words = std::to_string(limit >> 20) + " MiB";
  else if (limit != 0 && limit % 1024 == 0)
    words = std::to_string(limit >> 10) + " KiB";
  else
    words = std::to_string(limit) + (limit == 1 ? " byte" : " bytes");
  return "The work of this " + std::string(work_name) + " grew past " + words + ", so it was stopped.";
}

std::vector<std::string> Confinement::arguments_for(const fs::path& program, std::span<const std::string> arguments,
                                                    const ConfinedView& view, const RunOptions& options) const {
  const std::string work = view.work_folder.string();
  std::string path;
  for (const fs::path& folder : view.program_folders) path += folder.string() + ":";
  path += "/usr/bin:/bin";

  std::vector<std::string> args{"--unshare-all", "--die-with-parent", "--new-session", "--clearenv",
                                "--setenv",      "PATH",              path,            "--setenv",
                                "HOME",          work,                "--setenv",      "TMPDIR",
                                work,            "--setenv",          "LANG",          "C.UTF-8"};
  auto set = [&](const std::pair<std::string, std::string>& variable) {
    args.insert(args.end(), {"--setenv", variable.first, variable.second});
  };
  for (const auto& variable : view.environment) set(variable);
  for (const auto& variable : options.environment) set(variable);

  args.insert(args.end(), {"--ro-bind", "/usr", "/usr"});
  for (const char* name : kRootProgramFolders) {
    const fs::path host = fs::path("/") / name;
    std::error_code error;
    if (fs::is_symlink(host, error)) {
      fs::path target = fs::read_symlink(host, error);
      if (!error) args.insert(args.end(), {"--symlink", target.string(), host.string()});
    } else if (fs::is_directory(host, error)) {
      args.insert(args.end(), {"--ro-bind", host.string(), host.string()});
    }
  }
  for (const char* file : kSystemFiles) args.insert(args.end(), {"--ro-bind-try", file, file});
  for (const fs::path& item : view.read_only) {
    // What lies under "/usr" is there already.
    if (lies_under(item, "/usr")) continue;
    args.insert(args.end(), {"--ro-bind-try", item.string(), item.string()});
  }
  args.insert(args.end(), {"--proc", "/proc", "--dev", "/dev", "--bind", work, work, "--chdir", work,
                           "--json-status-fd", "3", "--", program.string()});
  args.insert(args.end(), arguments.begin(), arguments.end());
  return args;
}

Result<std::vector<std::string>> Confinement::capped_command(const fs::path& program,
                                                             std::span<const std::string> arguments,
                                                             const ConfinedView& view,
                                                             const RunOptions& options) const {
  if (::access(bwrap_.c_str(), X_OK) != 0) return fail(refusal(std::strerror(errno), view.purpose));
  const char* limiter = nullptr;
  for (const char* candidate : kLimitPrograms)
    if (::access(candidate, X_OK) == 0) limiter = candidate;
  if (limiter == nullptr)
    return fail(refusal("`prlimit`, which caps what it may write, is not installed", view.purpose));
  const std::string cap = std::to_string(view.work_limit);
  std::vector<std::string> command{limiter, "--fsize=" + cap + ":" + cap, "--", bwrap_.string()};
  const std::vector<std::string> inner = arguments_for(program, arguments, view, options);
  command.insert(command.end(), inner.begin(), inner.end());
  return command;
}

Result<RunOutput> Confinement::run(const fs::path& program, std::span<const std::string> arguments,
                                   const ConfinedView& view, const RunOptions& options) const {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return fail(refusal(std::strerror(errno), view.purpose));
  Descriptor status_write(fds[1]);
  ::fcntl(fds[0], F_SETFL, ::fcntl(fds[0], F_GETFL) | O_NONBLOCK);
  SandboxStatus status{Descriptor(fds[0])};

  // The sandbox starts under the system's file-size limit, which holds for
  // everything it runs: no file grows past the cap. Many files together are
  // watched while the run lasts.
  auto command = capped_command(program, arguments, view, options);
  if (!command) return command.failure();
  const WorkCap work_cap(view.work_folder, view.work_limit);
  auto over_cap = [&] { return work_cap.exceeded(); };

  RunOptions outer;
  outer.time_limit = options.time_limit;
  outer.output_limit = options.output_limit;
  outer.descriptor_3 = status_write.get();
  const std::filesystem::path named = options.named_program.empty() ? program : options.named_program;
  outer.named_program = named;
  outer.watch_interval = options.watch_interval;
  bool stopped = false;
  outer.watch = [&]() -> std::optional<std::string> {
    status.follow();
    std::optional<std::string> stop;
    if (options.watch) stop = options.watch();
    if (!stop && over_cap()) stop = work_limit_sentence(view.work_name, view.work_limit);
    stopped = stop.has_value();
    return stop;
  };
  const std::vector<std::string> args(command.value().begin() + 1, command.value().end());
  Result<RunOutput> run = run_hidden(view.work_folder, command.value().front(), args, outer);
  status_write.reset();
  // A stopped run has ended bubblewrap, not yet everything in its sandbox.
  // A sandbox named only after the last look is held now: its first
  // process is either still there or gone, since the system does not hand
  // a process number out again until it has gone round all the others.
  status.end_and_wait();

  if (!run) {
    if (status.made() || stopped) return run;  // the time limit or a stop, with its own sentence
    // bubblewrap itself could not be started: the reason is the system's.
    // That is the sandbox's failure, not the program's, whatever its code.
    const std::string prefix = "Could not run " + named.string() + ": ";
    const std::string& error = run.error();
    return fail(refusal(error.starts_with(prefix) ? error.substr(prefix.size()) : error, view.purpose));
  }
  if (status.program_ran()) {
    // A file stopped at the cap ends its program by a signal or a failed
    // write, which its caller would take for the document's own fault.
    if (over_cap()) return fail(work_limit_sentence(view.work_name, view.work_limit));
    return run;
  }

  // bubblewrap ended without running the program; it says why on its last
  // line ("bwrap: …").
  std::string reason = last_line(run.value().standard_error);
  if (reason.starts_with("bwrap: ")) reason.erase(0, 7);
  const std::string exec_failed = "execvp " + program.string() + ": ";
  if (status.made() && reason.starts_with(exec_failed))
    return fail_missing(program.filename().string(),
                        "Could not run " + named.string() + ": " + reason.substr(exec_failed.size()));
  if (reason.empty()) reason = "it ended with exit code " + std::to_string(run.value().exit_code);
  return fail(refusal(reason, view.purpose));
}

Result<Confinement> system_confinement(std::string_view purpose) {
  for (const char* candidate : {"/usr/bin/bwrap", "/bin/bwrap"}) {
    std::error_code error;
    if (fs::is_regular_file(candidate, error) && ::access(candidate, X_OK) == 0) return Confinement(candidate);
  }
  return fail("Outside programs run here only inside a sandbox, and bubblewrap (`bwrap`), which makes it, is not "
              "installed, so " +
              std::string(purpose) + ".");
}

}  // namespace tessarel
