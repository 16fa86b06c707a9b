#pragma once

#include <string>
#include <string_view>

namespace tessarel {

/// The script the shell puts into the top frame of its own page before
/// the page's scripts run: the page's one way to the native side. It posts
/// commands to the app's scheme with the frame's token, and receives the
/// events the shell delivers. Frames of other origins never get it.
std::string bridge_script(std::string_view token);

}  // namespace tessarel
