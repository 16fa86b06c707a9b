/*
 * Decides whether the run may end, keeps the run record in step with that answer, and deletes what
 * marks the run as alive.
 */
#include "app/run_events.h"

#include <filesystem>
#include <system_error>

namespace tessarel {

bool exit_allowed(const AppState& state, bool window_exists, EventEmitter& events) {
  if (!state.unsaved.load() || !window_exists) return true;
  events.emit("tessarel-quit-requested", "null");
  return false;
}

bool quit_signal(AppState& state, bool window_exists, EventEmitter& events) {
  state.run_record.mark_session_end(true);
  const bool allowed = exit_allowed(state, window_exists, events);
  if (!allowed) state.quit_signal_held.store(true);
  return allowed;
}

void quit_kept(AppState& state) {
  // The exchange reads and clears the flag in one step, so a second call changes nothing.
  if (state.quit_signal_held.exchange(false)) state.run_record.mark_session_end(false);
}

void exit_clean_up(AppState& state) {
  if (state.data_dir) {
    std::error_code ignored;
    std::filesystem::remove(*state.data_dir / kHeldFilesName, ignored);
  }
  state.run_record.remove();
}

}  // namespace tessarel
