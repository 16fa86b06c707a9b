/*
 * Turns WebKit's DMA-BUF renderer off through its environment variable when no render node is
 * found and the variable is not set yet.
 */
#include "window/renderer_choice.h"

#include <cstdlib>
#include <string>
#include <system_error>

namespace tessarel {

bool has_render_node(const std::filesystem::path& devices) {
  std::error_code ec;
  for (std::filesystem::directory_iterator it(devices, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // "renderD128" passes; bare "renderD" needs the length test, as the digit search finds nothing
    // wrong in it.
    if (name.size() > 7 && name.starts_with("renderD") &&
        name.find_first_not_of("0123456789", 7) == std::string::npos)
      return true;
  }
  return false;
}

void choose_renderer(const std::filesystem::path& devices) {
  if (std::getenv("WEBKIT_DISABLE_DMABUF_RENDERER") != nullptr || has_render_node(devices)) return;
  setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", 0);
}

}  // namespace tessarel
