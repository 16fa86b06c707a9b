/*
 * Runs a package installer or starts the local model server, telling progress through a callback
 * while the caller's thread blocks. An install resolves its id to packages, launches the installer
 * with one pipe for its output, cuts what it reads into lines, then collects the exit status, all
 * under one deadline. A start spawns the server and looks for it at intervals. A child that
 * outlives its flow is handed to a detached thread, which drains its output and reaps it.
 */
#include "setup/tool_flows.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <thread>
#include <utility>

#include "base/descriptor.h"
#include "process/spawn_child.h"
#include "setup/capability_table.h"

namespace tessarel {
namespace {

using Clock = std::chrono::steady_clock;

// Waits for a child in the background, draining its output so that it
// never blocks (or dies of a closed pipe) writing to a reader that left.
void leave_to_finish(pid_t pid, Descriptor output) {
  // The thread takes over both the descriptor and the duty to reap, so a caller must not wait for
  // `pid` afterwards. An empty descriptor goes straight to the wait.
  std::thread([pid, output = std::move(output)]() mutable {
    char buffer[1024];
    if (output.valid()) {
      for (;;) {
        const ssize_t got = ::read(output.get(), buffer, sizeof buffer);
        if (got > 0 || (got < 0 && errno == EINTR)) continue;
        break;
      }
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
}

// A passed deadline gives 0, because a negative timeout would make `poll` wait without end. Waits
// are cut at 60 s to fit an int; the caller's loop simply polls again.
int remaining_ms(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return static_cast<int>(std::clamp<long long>(left, 0, 60'000));
}

Result<std::string> run_installer(const InstallerLaunch& launch, const ToolFlows& flows, const SendLine& send) {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0)
    return fail("Could not start the installer: " + std::string(std::strerror(errno)));
  Descriptor output(ends[0]);
  Descriptor input_of_child(ends[1]);

  ChildSetup setup;
  // One pipe for both streams: the installer's errors read in their place
  // among its other lines.
  setup.standard_output = input_of_child.get();
  setup.standard_error = input_of_child.get();
  setup.environment = {{"PATH", installer_search_path(flows.search)}};
  auto started = spawn_child(launch.program, launch.arguments, setup);
  // The parent's copy of the write end must go, or `read` would never report the end of the output
  // after the installer exits.
  input_of_child.reset();
  if (!started) return fail("Could not start the installer: " + started.failure().message);
  const pid_t pid = started.value();
  const Clock::time_point deadline = Clock::now() + flows.installer_patience;

  InstallerOutput lines;
  char buffer[1024];
  for (;;) {
    // Checked on every round, so an installer that keeps printing is held to the deadline too.
    if (Clock::now() >= deadline) {
      leave_to_finish(pid, std::move(output));
      return fail(std::string(kInstallerStillRunning));
    }
    pollfd waiting{output.get(), POLLIN, 0};
    const int ready = ::poll(&waiting, 1, remaining_ms(deadline));
    if (ready < 0 && errno != EINTR) break;
    if (ready <= 0) continue;
    const ssize_t got = ::read(output.get(), buffer, sizeof buffer);
    if (got > 0) {
      lines.take(std::string_view(buffer, static_cast<std::size_t>(got)), send);
    } else if (got == 0 || errno != EINTR) {
      break;
    }
  }
  lines.finish(send);

  int status = 0;
  for (;;) {
    // The end of the output is not the end of the process, which may close its streams and work
    // on. Waiting without blocking keeps this stage under the same deadline.
    const pid_t ended = ::waitpid(pid, &status, WNOHANG);
    if (ended == pid) break;
    if (ended < 0 && errno != EINTR) {
      const std::string why = std::strerror(errno);
      leave_to_finish(pid, std::move(output));
      return fail("The installer stopped: " + why);
    }
    if (Clock::now() >= deadline) {
      leave_to_finish(pid, std::move(output));
      return fail(std::string(kInstallerStillRunning));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // An installer ended by a signal has no exit code and counts as failed.
  const bool succeeded = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  std::string kept = lines.kept();
  if (succeeded) return kept;
  if (kept.empty()) return fail(std::string(kInstallerSilent));
  return fail(std::move(kept));
}

// Starts the local model server and looks for it once a pause until it
// answers, ten times at most.
Result<std::string> waiting_start(const ToolFlows& flows, const SendLine& send) {
  send("5% Starting it…");
  if (!start_local_runtime(flows.search)) return fail(std::string(kCouldNotStart));
  for (int n = 1; n <= 10; ++n) {
    // The pause comes before each look, so the server has one pause to start before the first. The
    // percentages climb by 9, from 10 at n = 1 through 37 at n = 4 to 91 at n = 10, leaving 100
    // for the answer.
    std::this_thread::sleep_for(flows.answer_pause);
    if (local_runtime_hosts(flows.runtime_ports)) {
      send("100% It is running.");
      return std::string("Started.");
    }
    send(std::to_string(9 * (n - 1) + 10) + "% Waiting for it to answer — " + std::to_string(n) + "s.");
  }
  return fail(std::string(kNoAnswerYet));
}

}  // namespace

Result<std::string> install_capability_flow(std::string_view id, const ToolFlows& flows, const SendLine& send) {
  const std::optional<std::string> command = package_command(id);
  if (!command) return fail(std::string(kNoPackage));
  // Sent before the launch is attempted, so the user sees the command even when the installer
  // cannot start.
  send("Running " + *command);
  auto launch = flows.installer.launch_for(capability_packages(id), flows.search);
  if (!launch) return fail("Could not start the installer: " + launch.failure().message);
  return run_installer(launch.value(), flows, send);
}

Result<std::string> start_capability_flow(std::string_view id, const ToolFlows& flows, const SendLine& send) {
  if (id != "assistant") return fail(std::string(kNothingToStart));
  return waiting_start(flows, send);
}

bool local_runtime_installed(const ProgramSearch& search) { return find_program("ollama", search).has_value(); }

bool start_local_runtime(const ProgramSearch& search) {
  auto program = find_program("ollama", search);
  if (!program) return false;
  const std::string arguments[] = {"serve"};
  auto started = spawn_child(*program, arguments, ChildSetup{});
  if (!started) return false;
  // Reaped when it ends, so it never lingers as a zombie of the editor.
  leave_to_finish(started.value(), Descriptor());
  return true;
}

}  // namespace tessarel
