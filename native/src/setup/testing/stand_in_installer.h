#pragma once
// A package manager for tests: a program of the test's own, started with
// the package names as its arguments, in place of pkexec and apt-get.

#include <filesystem>
#include <utility>

#include "setup/package_installer.h"

namespace tessarel::testing {

class StandInInstaller final : public PackageInstaller {
public:
  explicit StandInInstaller(std::filesystem::path program) : program_(std::move(program)) {}
  Result<InstallerLaunch> launch_for(std::span<const std::string_view> packages,
                                     const ProgramSearch&) const override {
    InstallerLaunch launch{program_, {}};
    for (std::string_view package : packages) launch.arguments.emplace_back(package);
    return launch;
  }

private:
  std::filesystem::path program_;
};

}  // namespace tessarel::testing
