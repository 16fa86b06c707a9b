#pragma once
// What the running instance does when a later launch hands it arguments.

#include <span>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/launch_document.h"

namespace tessarel {

/// What the handler needs of the window shell. Every call is made on the
/// main thread; failures inside them are the shell's to swallow.
class LaunchWindows {
public:
  virtual ~LaunchWindows() = default;
  virtual bool main_window_exists() = 0;
  /// Sends `tessarel://open-files` to the main window: the documents' paths,
  /// then the names that were not found (as `launch_documents_json` writes them).
  virtual void send_open_files(const LaunchDocuments& launch) = 0;
  /// Unminimizes the main window, shows it and gives it the focus.
  virtual void raise_main_window() = 0;
  /// Builds the main window of the configuration anew, with the focus.
  virtual void rebuild_main_window() = 0;
};

/// `arguments` start with the program path. The documents among the rest,
/// and the names of those that do not exist, go to the open main window as
/// an event, or, with the window gone, join the launch files behind those
/// already queued and the window is built again.
/// A relative argument names a file in the later launch's `working_dir`,
/// not in this process's.
void handle_second_launch(LaunchWindows& windows, AppState& state, std::span<const std::string> arguments,
                          const std::string& working_dir);

}  // namespace tessarel
