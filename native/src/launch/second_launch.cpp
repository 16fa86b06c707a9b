#include "launch/second_launch.h"

#include <filesystem>
#include <mutex>

#include "app/launch_document.h"

namespace tessarel {

void handle_second_launch(LaunchWindows& windows, AppState& state, std::span<const std::string> arguments,
                          const std::string& working_dir) {
  // Tested here, the test would read "notes.tsrl" in this process's
  // folder: a relative name is first put in the folder it was typed in.
  const std::filesystem::path base(working_dir);
  std::vector<std::string> named;
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    const std::filesystem::path argument(arguments[i]);
    named.push_back(argument.is_relative() && base.is_absolute() ? (base / argument).string() : arguments[i]);
  }
  const LaunchDocuments launch = launch_documents(named);
  // Named by the user at this launch: these are theirs to save.
  state.write_places.choose_all(launch.documents);
  state.write_places.choose_all(launch.missing);
  if (windows.main_window_exists()) {
    if (!launch.empty()) windows.send_open_files(launch);
    windows.raise_main_window();
    return;
  }
  {
    std::lock_guard lock(state.launch_mutex);
    state.launch_files.insert(state.launch_files.end(), launch.documents.begin(), launch.documents.end());
    state.launch_missing.insert(state.launch_missing.end(), launch.missing.begin(), launch.missing.end());
  }
  windows.rebuild_main_window();
}

}  // namespace tessarel
