#pragma once
// A stand-in command table for the window until the full table is linked
// in: only `launch_files`, and in test builds an echo command that sends a
// binary body and its "x-name" header back.

#include "lib/app_state.h"
#include "lib/bridge.h"

namespace tessarel {

class InterimCommands final : public CommandDispatcher {
public:
  explicit InterimCommands(AppState& state) : state_(state) {}
  bool dispatch(CommandRequest request, Resolver resolve) override;

private:
  AppState& state_;
};

}  // namespace tessarel
