#pragma once
// A stand-in command table for the window until the full table is linked
// in: only `launch_files`; in test builds also `test_echo`, which sends a
// binary body and its "x-name" header back, and `test_emit`, which sends
// an event to the page from another thread, and `test_close_window`, which
// destroys the main window while the process goes on running.

#include <functional>

#include "lib/app_state.h"
#include "lib/bridge.h"

namespace tessarel {

class InterimCommands final : public CommandDispatcher {
public:
  explicit InterimCommands(AppState& state) : state_(state) {}
  bool dispatch(CommandRequest request, Resolver resolve) override;
  /// Where `test_emit` sends its event (set once the shell exists).
  void set_emitter(EventEmitter* emitter) { emitter_ = emitter; }
  /// What `test_close_window` runs on the main thread.
  void set_window_closer(std::function<void()> closer) { close_window_ = std::move(closer); }

private:
  AppState& state_;
  EventEmitter* emitter_ = nullptr;
  std::function<void()> close_window_;
};

}  // namespace tessarel
