#pragma once
// The catalogue of every named command the native side offers the page.

#include <cstdint>
#include <vector>

#include "command.h"

namespace tessarel {

class FileClipboard;
class WebOpener;
class PackageInstaller;

/// What the optional-tool commands install with and where they look for
/// the local model servers. Tests give a stand-in installer and ports of
/// their own; the editor leaves both empty.
struct ToolSetup {
  /// Runs the installs; null: apt-get through pkexec. Outlives the table.
  const PackageInstaller* installer = nullptr;
  /// The local model servers' loopback ports; empty: their usual ones.
  std::vector<std::uint16_t> runtime_ports;
};

/// Every command, grouped by area. Built once, when the table is made; the
/// clipboard commands put files on `clipboard`, which outlives the table,
/// and `open_in_browser` opens with `web_opener` (null: the user's default
/// browser), which outlives it too; the optional-tool commands use `tools`.
std::vector<Command> command_catalogue(FileClipboard& clipboard, WebOpener* web_opener = nullptr,
                                       const ToolSetup& tools = {});

}  // namespace tessarel
