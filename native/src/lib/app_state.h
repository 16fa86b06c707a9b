#pragma once
// Process-wide state shared by the window shell and the commands. One
// object, built in main before the event loop starts; each member is behind
// its own lock or atomic.

#include <atomic>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace tessarel {

struct AppState {
  /// Whether the page holds unsaved work (set by the page).
  std::atomic<bool> unsaved{false};

  /// Documents named on the command line or handed over by a second launch,
  /// not yet taken by the page; guarded by `launch_mutex`.
  std::mutex launch_mutex;
  std::vector<std::string> launch_files;

  /// The program file and its modification time when the process started.
  std::filesystem::path program_path;
  std::filesystem::file_time_type program_mtime{};

  /// Per-user data folder and the tools folder inside it, when they resolve.
  std::optional<std::filesystem::path> data_dir;
  std::optional<std::filesystem::path> tools_dir;
};

}  // namespace tessarel
