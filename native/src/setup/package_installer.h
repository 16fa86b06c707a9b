#pragma once
// The system's package manager, behind one small interface so that tests
// run a stand-in and never install anything.

#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "process/find_program.h"

namespace tessarel {

/// A program to start, with its arguments (not its own name).
struct InstallerLaunch {
  std::filesystem::path program;
  std::vector<std::string> arguments;
};

/// Turns a list of package names into the run that installs them.
class PackageInstaller {
public:
  virtual ~PackageInstaller() = default;
  /// The run that installs `packages` (names from the fixed capability
  /// table, never from the page). Error: why no installer can run, as a
  /// sentence ("pkexec was not found.").
  virtual Result<InstallerLaunch> launch_for(std::span<const std::string_view> packages,
                                             const ProgramSearch& search) const = 0;
};

/// Debian's apt-get, asked for through pkexec so that the desktop's own
/// password prompt grants it: `pkexec /usr/bin/apt-get install -y PACKAGES`.
/// apt-get is named by its full path because pkexec runs it as root with a
/// search path of its own.
class AptThroughPkexec final : public PackageInstaller {
public:
  Result<InstallerLaunch> launch_for(std::span<const std::string_view> packages,
                                     const ProgramSearch& search) const override;
};

}  // namespace tessarel
