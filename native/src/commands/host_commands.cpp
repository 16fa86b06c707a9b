#include "host_commands.h"

#include <cstdlib>
#include <system_error>

#include "base/utf8.h"
#include "json_read.h"

namespace tessarel {

std::string home_dir() {
  const char* home = std::getenv("HOME");
  if (home == nullptr || !is_utf8(home)) return "/";
  return home;
}

bool backend_stale(const AppState& state) {
  // A path never recorded, or a time left at its default, means the time at
  // start could not be read.
  if (state.program_path.empty() || state.program_mtime == std::filesystem::file_time_type{}) return false;
  std::error_code error;
  auto now = std::filesystem::last_write_time(state.program_path, error);
  if (error) return false;
  return now > state.program_mtime;
}

bool chrome_can_blur() { return std::getenv("WEBKIT_DISABLE_DMABUF_RENDERER") == nullptr; }

LaunchDocuments take_launch_files(AppState& state) {
  LaunchDocuments taken;
  std::lock_guard lock(state.launch_mutex);
  taken.documents.swap(state.launch_files);
  taken.missing.swap(state.launch_missing);
  // Named by the user when starting the program: these are theirs to save.
  state.write_places.choose_all(taken.documents);
  state.write_places.choose_all(taken.missing);
  return taken;
}

void close_heard(AppState& state) { state.close_acknowledged.exchange(state.close_requests.load()); }

}  // namespace tessarel
