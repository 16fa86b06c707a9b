#include "window/drag_message.h"

#include <nlohmann/json.hpp>

namespace tessarel {

std::string drag_message(DragStage stage, const std::vector<std::string>& paths, double widget_x, double widget_y,
                         double zoom_level) {
  static constexpr const char* kKinds[] = {"enter", "over", "leave", "drop"};
  nlohmann::json message = {{"kind", kKinds[static_cast<int>(stage)]}};
  if (stage == DragStage::Drop) {
    const double zoom = zoom_level > 0 ? zoom_level : 1;
    message["paths"] = paths;
    message["position"] = {{"x", widget_x / zoom}, {"y", widget_y / zoom}};
  }
  // Names that are not UTF-8 still reach the page, with their odd bytes replaced.
  return message.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace tessarel
