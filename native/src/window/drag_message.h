#pragma once
// What the page hears of a drag of files over the window: the event
// `tessarel://window-drag` with the drag's stage and, on a drop, the paths
// and the place in the page's CSS pixels.

#include <string>
#include <string_view>
#include <vector>

namespace tessarel {

/// The event the window sends its page for each stage of a drag of files.
inline constexpr const char* kWindowDragEvent = "tessarel://window-drag";

/// A stage of a drag of files over the web view.
enum class DragStage { Enter, Over, Leave, Drop };

/// The event's JSON payload: {"kind"} and, for a drop, {"paths", "position":
/// {"x", "y"}}. `widget_x`, `widget_y` are the web view's own coordinates,
/// which GTK gives in logical pixels: they are the page's CSS pixels once
/// the view's `zoom_level` is taken off, and the screen's scale factor is
/// no part of them.
std::string drag_message(DragStage stage, const std::vector<std::string>& paths = {}, double widget_x = 0,
                         double widget_y = 0, double zoom_level = 1);

}  // namespace tessarel
