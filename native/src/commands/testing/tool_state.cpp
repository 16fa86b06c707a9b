/*
 * Fills an application state from the running process: the executable's path and time, a data
 * folder found through the environment, and the launch files, stored under their mutex.
 */
#include "tool_state.h"

#include <cstdlib>
#include <system_error>

namespace tessarel::testing {

void prepare_tool_state(AppState& state, std::vector<std::string> launch_files) {
  std::error_code error;
  state.program_path = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) state.program_mtime = std::filesystem::last_write_time(state.program_path, error);
  // Catches both failures: when the link can't be read the time is never asked for, and `error` is
  // still set.
  if (error) state.program_mtime = {};

  std::filesystem::path data;
  // Only absolute paths count. With no usable XDG_DATA_HOME, HOME=/home/a gives
  // /home/a/.local/share; with neither, the data folder fields are left untouched.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && xdg[0] == '/') data = xdg;
  else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/')
    data = std::filesystem::path(home) / ".local" / "share";
  if (!data.empty()) {
    state.data_dir = data / "tessarel";
    state.tools_dir = *state.data_dir / "tools";
    state.write_places.use_data_folder(*state.data_dir);
  }
  std::lock_guard lock(state.launch_mutex);
  state.launch_files = std::move(launch_files);
}

}  // namespace tessarel::testing
