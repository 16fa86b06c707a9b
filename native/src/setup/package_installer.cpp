/*
 * Finds pkexec through the given search and builds the argument list, each package an argument of
 * its own in the order given; nothing is started here.
 */
#include "setup/package_installer.h"

namespace tessarel {

Result<InstallerLaunch> AptThroughPkexec::launch_for(std::span<const std::string_view> packages,
                                                     const ProgramSearch& search) const {
  auto pkexec = find_program("pkexec", search);
  if (!pkexec) return fail("pkexec was not found.");
  InstallerLaunch launch{*pkexec, {"/usr/bin/apt-get", "install", "-y"}};
  for (std::string_view package : packages) launch.arguments.emplace_back(package);
  return launch;
}

}  // namespace tessarel
