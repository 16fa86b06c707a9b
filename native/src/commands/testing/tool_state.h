#pragma once
// The process-wide state of a test-only tool, set up as the application's
// start sets it: the program file and its time, the per-user data folder
// and its tools folder, and the launch files given on the command line.

#include <string>
#include <vector>

#include "app/app_state.h"

namespace tessarel::testing {

/// Fills `state` for this process; `launch_files` are taken as given.
void prepare_tool_state(AppState& state, std::vector<std::string> launch_files);

}  // namespace tessarel::testing
