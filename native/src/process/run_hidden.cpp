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

#include "base/descriptor.h"
#include "process/spawn_child.h"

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

  ChildSetup setup;
  setup.folder = folder;
  setup.named_program = named;
  setup.standard_output = out.write_end.get();
  setup.standard_error = err.write_end.get();
  setup.descriptor_3 = options.descriptor_3;
  setup.environment = options.environment;
  Result<pid_t> started = spawn_child(program, arguments, setup);
  if (!started) return started.failure();
  const pid_t pid = started.value();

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
  while (!ended || out.read_end.valid() || err.read_end.valid()) {
    if (!ended) ended = child_has_ended(pid);
    if (ended) {
      // Whatever the child left running in its group ends with it; that
      // also closes any copy of the pipes such a leftover still holds.
      if (!group_killed) ::killpg(pid, SIGKILL);
      group_killed = true;
      if (!out.read_end.valid() && !err.read_end.valid()) break;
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
    if (out.read_end.valid()) {
      out_slot = static_cast<int>(count);
      fds[count++] = {out.read_end.get(), POLLIN, 0};
    }
    if (err.read_end.valid()) {
      err_slot = static_cast<int>(count);
      fds[count++] = {err.read_end.get(), POLLIN, 0};
    }
    long long wait_ms = remaining.count();
    if (options.watch && !ended)
      wait_ms = std::min<long long>(
          wait_ms, std::max<long long>(
                       1, std::chrono::duration_cast<std::chrono::milliseconds>(next_watch - Clock::now()).count()));
    if (!ended) {
      if (pidfd.valid())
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
