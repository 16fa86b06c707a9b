#pragma once
// The small commands that answer from the process and its environment:
// the user's home folder, the platform word, whether the program file was
// replaced since start, whether the window may blur its chrome, the
// documents waiting for the page, and the flags the page reports.

#include <string>
#include <string_view>
#include <vector>

#include "app/app_state.h"
#include "app/launch_document.h"

namespace tessarel {

/// The platform word of this build.
inline constexpr std::string_view host_platform_word = "linux";

/// `HOME`, or "/" when it is unset or not valid UTF-8.
std::string home_dir();

/// True when the program file's modification time taken at start and the
/// one read now are both known and the one now is later; false otherwise,
/// also when either cannot be read.
bool backend_stale(const AppState& state);

/// False when `WEBKIT_DISABLE_DMABUF_RENDERER` is set (to anything, the
/// empty value included): the window then draws its chrome without blur.
bool chrome_can_blur();

/// Moves the waiting launch files and missing names out, leaving none; in
/// the order they came.
LaunchDocuments take_launch_files(AppState& state);

/// Acknowledges every close request made so far.
void close_heard(AppState& state);

}  // namespace tessarel
