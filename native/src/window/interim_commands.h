#pragma once
// A stand-in command table for the window until the full table is linked
// in: only `launch_files`; in test builds also `test_echo`, which sends a
// binary body and its "x-name" header back, and `test_emit`, which sends
// an event to the page from another thread.

#include "lib/app_state.h"
#include "lib/bridge.h"

namespace tessarel {

class InterimCommands final : public CommandDispatcher {
public:
  explicit InterimCommands(AppState& state) : state_(state) {}
  bool dispatch(CommandRequest request, Resolver resolve) override;
  /// Where `test_emit` sends its event (set once the shell exists).
  void set_emitter(EventEmitter* emitter) { emitter_ = emitter; }

private:
  AppState& state_;
  EventEmitter* emitter_ = nullptr;
};

}  // namespace tessarel
