#include "process/run_hidden.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "process/child_environment.h"
#include "process/descriptor.h"

namespace tessarel {
namespace {

using Clock = std::chrono::steady_clock;

struct Pipe {
  Descriptor read_end;
  Descriptor write_end;
};

/// A pipe whose ends are closed on exec, so that a child started by another
/// thread at the same moment never inherits them.
bool make_pipe(Pipe& pipe) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return false;
  pipe.read_end = Descriptor(fds[0]);
  pipe.write_end = Descriptor(fds[1]);
  ::fcntl(fds[0], F_SETFL, ::fcntl(fds[0], F_GETFL) | O_NONBLOCK);
  return true;
}

std::uint32_t exit_code_of(int status) {
  if (WIFEXITED(status)) return static_cast<std::uint32_t>(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return 128u + static_cast<std::uint32_t>(WTERMSIG(status));
  return 1;
}

/// Whether the child has ended, without reaping it: while the ended leader
/// is not reaped its process group id cannot be handed to anyone else, so
/// killing the group stays aimed at this run.
bool child_has_ended(pid_t pid) {
  siginfo_t info{};
  if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0)
    return errno != EINTR;
  return info.si_pid == pid;
}

/// One output as it is collected: at most `limit` bytes are kept, the
/// latest ones, and the bytes left out before them are counted.
struct Collected {
  std::string& bytes;
  std::uint64_t& cut;
  std::size_t limit;

  void append(const char* data, std::size_t count) {
    bytes.append(data, count);
    // Trimmed in batches, so that a steady stream costs one move per limit.
    if (bytes.size() >= 2 * limit + 65536) trim();
  }
  void trim() {
    if (bytes.size() <= limit) return;
    std::size_t excess = bytes.size() - limit;
    bytes.erase(0, excess);
    cut += excess;
  }
};

/// Reads what is available on `fd` into `sink`; closes `fd` at end of file.
void drain(Descriptor& fd, Collected sink) {
  char buffer[65536];
  for (;;) {
    ssize_t count = ::read(fd.get(), buffer, sizeof buffer);
    if (count > 0) {
      sink.append(buffer, static_cast<std::size_t>(count));
      continue;
    }
    if (count < 0 && errno == EINTR) continue;
    if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    fd.reset();  // end of file, or an error that ends the stream alike
    return;
  }
}

int reap(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

}  // namespace

std::string duration_words(std::chrono::milliseconds duration) {
  long long ms = duration.count();
  std::string number = std::to_string(ms / 1000);
  if (ms % 1000 != 0) {
    std::string fraction = std::to_string(1000 + ms % 1000).substr(1);
    while (fraction.back() == '0') fraction.pop_back();
    number += "." + fraction;
  }
  return number + (ms == 1000 ? " second" : " seconds");
}

Result<RunOutput> run_hidden(const std::filesystem::path& folder,
                             const std::filesystem::path& program,
                             std::span<const std::string> arguments,
                             const RunOptions& options) {
  const std::string named = (options.named_program.empty() ? program : options.named_program).string();
  auto could_not_run = [&](int error) {
    return fail("Could not run " + named + ": " + std::strerror(error));
  };

  Pipe out, err;
  if (!make_pipe(out) || !make_pipe(err)) return could_not_run(errno);

  // A dup2 onto itself would leave the close-on-exec flag set: a
  // descriptor that already is 3 is handed over from a copy above it.
  Descriptor moved_3;
  int descriptor_3 = options.descriptor_3;
  if (descriptor_3 == 3) {
    moved_3 = Descriptor(::fcntl(descriptor_3, F_DUPFD_CLOEXEC, 4));
    if (!moved_3.open()) return could_not_run(errno);
    descriptor_3 = moved_3.get();
  }

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out.write_end.get(), STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, err.write_end.get(), STDERR_FILENO);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  if (descriptor_3 >= 0) {
    posix_spawn_file_actions_adddup2(&actions, descriptor_3, 3);
    posix_spawn_file_actions_addclosefrom_np(&actions, 4);
  } else {
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  }

  // A group of its own, no blocked signals, and the signals the editor may
  // ignore (a broken pipe, say) back to their defaults.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes,
                           POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  posix_spawnattr_setpgroup(&attributes, 0);
  sigset_t none, defaults;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attributes, &none);
  sigemptyset(&defaults);
  for (int signal : {SIGPIPE, SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGCHLD, SIGALRM, SIGUSR1,
                     SIGUSR2, SIGTSTP, SIGTTIN, SIGTTOU})
    sigaddset(&defaults, signal);
  posix_spawnattr_setsigdefault(&attributes, &defaults);

  std::vector<std::string> argv_texts;
  argv_texts.reserve(arguments.size() + 1);
  argv_texts.push_back(program.string());
  argv_texts.insert(argv_texts.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv = pointers_to(argv_texts);
  std::vector<std::string> env_texts = child_environment(options.environment);
  std::vector<char*> envp = pointers_to(env_texts);

  pid_t pid = -1;
  int spawned = ::posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(),
                              envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (spawned != 0) {
    // posix_spawn answers the same error for a working folder it could not
    // enter as for a program it could not start; only the second is the
    // program's fault.
    std::error_code ignored;
    if (!std::filesystem::is_directory(folder, ignored)) return could_not_run(spawned);
    return fail_as(ErrorCode::program_missing, "Could not run " + named + ": " + std::strerror(spawned));
  }

  // Only the child may hold the write ends, so that its end closes them.
  out.write_end.reset();
  err.write_end.reset();

  // The child's end is watched through a pidfd where the kernel has them,
  // else by checking at short intervals.
  Descriptor pidfd(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));

  RunOutput result;
  Collected collected_output{result.standard_output, result.standard_output_cut, options.output_limit};
  Collected collected_error{result.standard_error, result.standard_error_cut, options.output_limit};
  const Clock::time_point deadline = Clock::now() + options.time_limit;
  bool ended = false;
  bool group_killed = false;
  Clock::time_point next_watch = Clock::now() + options.watch_interval;
  while (!ended || out.read_end.open() || err.read_end.open()) {
    if (!ended) ended = child_has_ended(pid);
    if (ended) {
      // Whatever the child left running in its group ends with it; that
      // also closes any copy of the pipes such a leftover still holds.
      if (!group_killed) ::killpg(pid, SIGKILL);
      group_killed = true;
      if (!out.read_end.open() && !err.read_end.open()) break;
    }

    auto remaining = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (remaining.count() <= 0) {
      if (ended) break;  // a leftover that left the group keeps a pipe open
      ::killpg(pid, SIGKILL);
      reap(pid);
      return fail(named + " was stopped because it ran longer than " +
                  duration_words(options.time_limit) + ".");
    }

    if (options.watch && !ended && Clock::now() >= next_watch) {
      next_watch = Clock::now() + options.watch_interval;
      if (std::optional<std::string> stop = options.watch()) {
        ::killpg(pid, SIGKILL);
        reap(pid);
        return fail(*stop);
      }
    }

    pollfd fds[3];
    nfds_t count = 0;
    int out_slot = -1, err_slot = -1;
    if (out.read_end.open()) {
      out_slot = static_cast<int>(count);
      fds[count++] = {out.read_end.get(), POLLIN, 0};
    }
    if (err.read_end.open()) {
      err_slot = static_cast<int>(count);
      fds[count++] = {err.read_end.get(), POLLIN, 0};
    }
    long long wait_ms = remaining.count();
    if (options.watch && !ended)
      wait_ms = std::min<long long>(
          wait_ms, std::max<long long>(
                       1, std::chrono::duration_cast<std::chrono::milliseconds>(next_watch - Clock::now()).count()));
    if (!ended) {
      if (pidfd.open())
        fds[count++] = {pidfd.get(), POLLIN, 0};
      else
        wait_ms = std::min<long long>(wait_ms, 20);
    }
    int ready = ::poll(fds, count, static_cast<int>(std::min<long long>(wait_ms, 60'000)));
    if (ready < 0 && errno != EINTR) {
      int error = errno;
      ::killpg(pid, SIGKILL);
      reap(pid);
      return could_not_run(error);
    }
    if (ready <= 0) continue;
    if (out_slot >= 0 && fds[out_slot].revents != 0) drain(out.read_end, collected_output);
    if (err_slot >= 0 && fds[err_slot].revents != 0) drain(err.read_end, collected_error);
  }
  collected_output.trim();
  collected_error.trim();

  result.exit_code = exit_code_of(reap(pid));
  return result;
}

}  // namespace tessarel
