#pragma once
// Installing an optional tool with the package manager, and starting the
// local model server, with progress told one line at a time.

#include <chrono>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "assistant/local_runtime_hosts.h"
#include "base/result.h"
#include "process/find_program.h"
#include "setup/installer_output.h"
#include "setup/package_installer.h"

namespace tessarel {

inline constexpr std::string_view kNoPackage =
    "There is no package for this on this platform — the page has the download.";
inline constexpr std::string_view kInstallerSilent =
    "The installer stopped without saying why — the page has the instructions.";
inline constexpr std::string_view kInstallerStillRunning =
    "The installer is still running after 30 minutes. It was left to finish; look again later.";
inline constexpr std::string_view kNothingToStart = "There is nothing to start for this one.";
inline constexpr std::string_view kCouldNotStart =
    "It is on this machine but could not be started. Opening it once by hand is enough.";
inline constexpr std::string_view kNoAnswerYet =
    "It was started but has not answered yet. Give it a moment and look again.";

/// What the flows work with.
struct ToolFlows {
  /// Runs the installs; outlives the flows.
  const PackageInstaller& installer;
  /// Finds the installer's helpers and the local model server, and gives
  /// the installer its search path.
  ProgramSearch search;
  /// The local model servers' loopback ports.
  std::span<const std::uint16_t> runtime_ports = kLocalRuntimePorts;
  /// How long an installer is waited for. A package manager killed midway
  /// could leave its database half written, so past this it is left to
  /// finish on its own and the flow says so.
  std::chrono::milliseconds installer_patience = std::chrono::minutes(30);
  /// The pause before each look for the started server.
  std::chrono::milliseconds answer_pause = std::chrono::seconds(1);
};

/// Installs the tool `id` (a row of the capability table) and answers the
/// installer's last lines joined by line feeds. Sends "Running " and the
/// command the user is shown, then every line the installer prints
/// (standard output and error through one pipe), on `send`.
/// Errors: `kNoPackage` for an id without packages, before anything is
/// sent; "Could not start the installer: {why}"; "The installer stopped:
/// {why}" when waiting for it fails; `kInstallerStillRunning` past
/// `installer_patience` (the installer is not stopped); for a non-zero exit
/// its last lines, or `kInstallerSilent` when it printed nothing.
Result<std::string> install_capability_flow(std::string_view id, const ToolFlows& flows, const SendLine& send);

/// Starts the local model server for "assistant" and waits for it to
/// answer, and answers "Started.". Sends "5% Starting it…", after each
/// unanswered look "{p}% Waiting for it to answer — {n}s." (p = 10, 19, …,
/// 91 for n = 1 … 10), and "100% It is running." once it answers.
/// Errors: `kNothingToStart` for any other id, before anything is sent;
/// `kCouldNotStart` when the server's program is not found or will not
/// start; `kNoAnswerYet` after the tenth unanswered look.
Result<std::string> start_capability_flow(std::string_view id, const ToolFlows& flows, const SendLine& send);

/// Whether `find_program` finds the local model server's program "ollama".
bool local_runtime_installed(const ProgramSearch& search);

/// Starts the program "ollama" that `find_program` finds (that path, so a
/// different program earlier on a changed `PATH` is never run) with the
/// argument "serve", its streams on /dev/null and in a process group of
/// its own, so it keeps running after the editor ends. Does not wait for
/// it. False when it is not found or could not be started.
bool start_local_runtime(const ProgramSearch& search);

}  // namespace tessarel
