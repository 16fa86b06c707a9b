#include "process/piped_child.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "process/spawn_child.h"

namespace tessarel {
namespace {

using SteadyClock = std::chrono::steady_clock;

/// A pipe whose ends are closed on exec, so that a child started by another
/// thread at the same moment never inherits them; the end the editor keeps
/// does not block, so that every wait on it can be bounded by `poll`.
bool make_pipe(Descriptor& read_end, Descriptor& write_end, bool keep_read_end) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return false;
  read_end = Descriptor(fds[0]);
  write_end = Descriptor(fds[1]);
  const int kept = keep_read_end ? fds[0] : fds[1];
  ::fcntl(kept, F_SETFL, ::fcntl(kept, F_GETFL) | O_NONBLOCK);
  return true;
}

/// Milliseconds left until `deadline` for `poll`: 0 once it has passed.
int poll_wait(PipedChild::Deadline deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now()).count();
  return static_cast<int>(std::clamp<long long>(left, 0, 60'000));
}

/// A write to a pipe that may have lost its reader, with SIGPIPE held back
/// for this thread alone: the editor must not die of a speller's death, and
/// the process-wide disposition is not this code's to change. A SIGPIPE the
/// write raises is taken off the thread's pending set before the mask comes
/// back.
ssize_t write_without_sigpipe(int fd, const char* data, std::size_t size, int& error) {
  sigset_t pipe_only, previous, pending;
  sigemptyset(&pipe_only);
  sigaddset(&pipe_only, SIGPIPE);
  ::pthread_sigmask(SIG_BLOCK, &pipe_only, &previous);
  sigpending(&pending);
  const bool already_pending = sigismember(&pending, SIGPIPE) == 1;
  const ssize_t written = ::write(fd, data, size);
  error = errno;
  if (written < 0 && error == EPIPE && !already_pending) {
    const timespec no_wait{0, 0};
    while (::sigtimedwait(&pipe_only, nullptr, &no_wait) < 0 && errno == EINTR) {
    }
  }
  ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  return written;
}

}  // namespace

Result<PipedChild> PipedChild::start(const std::filesystem::path& program, std::span<const std::string> arguments,
                                     const PipedOptions& options) {
  const std::string named = program.string();
  auto could_not_run = [&](int error) { return fail("Could not run " + named + ": " + std::strerror(error)); };

  Descriptor input_read, input_write, output_read, output_write;
  if (!make_pipe(input_read, input_write, false) || !make_pipe(output_read, output_write, true))
    return could_not_run(errno);

  ChildSetup setup;
  setup.folder = options.folder;
  setup.standard_input = input_read.get();
  setup.standard_output = output_write.get();
  setup.descriptor_3 = options.descriptor_3;
  setup.environment = options.environment;
  Result<pid_t> started = spawn_child(program, arguments, setup);
  if (!started) return started.failure();
  const pid_t pid = started.value();
  // Only the child holds its ends, so that its end closes them.
  input_read.reset();
  output_write.reset();
  return PipedChild(pid, std::move(input_write), std::move(output_read));
}

PipedChild::PipedChild(PipedChild&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)), input_(std::move(other.input_)), output_(std::move(other.output_)) {}

PipedChild::~PipedChild() { end(); }

void PipedChild::end() {
  input_.reset();
  output_.reset();
  if (pid_ <= 0) return;
  // The leader is reaped only after the kill, so the group id cannot have
  // passed to anyone else in between.
  ::killpg(pid_, SIGKILL);
  int status = 0;
  while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  pid_ = -1;
}

Status PipedChild::write_all(std::string_view bytes, Deadline deadline) {
  while (!bytes.empty()) {
    if (!input_.valid()) return fail("The program stopped reading its input.");
    pollfd watched{input_.get(), POLLOUT, 0};
    const int ready = ::poll(&watched, 1, poll_wait(deadline));
    if (ready < 0) {
      if (errno == EINTR) continue;
      return fail(std::string("The program could not be written to: ") + std::strerror(errno));
    }
    if (ready == 0) {
      if (SteadyClock::now() >= deadline) return fail("The program did not take its input in time.");
      continue;
    }
    int error = 0;
    const ssize_t written = write_without_sigpipe(input_.get(), bytes.data(), bytes.size(), error);
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
      continue;
    }
    if (written < 0 && (error == EINTR || error == EAGAIN || error == EWOULDBLOCK)) continue;
    if (written < 0 && error == EPIPE) return fail("The program stopped reading its input.");
    return fail(std::string("The program could not be written to: ") + std::strerror(error));
  }
  return ok_status();
}

ReadEnd PipedChild::read_some(std::string& into, std::size_t most, Deadline deadline) {
  if (!output_.valid()) return ReadEnd::Finished;
  char buffer[8192];
  for (;;) {
    pollfd watched{output_.get(), POLLIN, 0};
    const int ready = ::poll(&watched, 1, poll_wait(deadline));
    if (ready < 0) {
      if (errno == EINTR) continue;
      return ReadEnd::Failed;
    }
    if (ready == 0) {
      if (SteadyClock::now() >= deadline) return ReadEnd::TimedOut;
      continue;
    }
    const ssize_t count = ::read(output_.get(), buffer, std::min(sizeof buffer, std::max<std::size_t>(most, 1)));
    if (count > 0) {
      into.append(buffer, static_cast<std::size_t>(count));
      return ReadEnd::Data;
    }
    if (count == 0) return ReadEnd::Finished;
    if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
    return ReadEnd::Failed;
  }
}

}  // namespace tessarel
