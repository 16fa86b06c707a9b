#pragma once
// Which of WebKit's renderers the window uses. The DMA-BUF renderer hands
// each frame to the compositor in graphics-card buffers; on a machine with
// no graphics card those are drawn by Mesa's software GL, and every frame
// of the page then takes several times what the shared-memory renderer
// takes for it.

#include <filesystem>

namespace tessarel {

/// Whether `devices` (the kernel's folder of graphics devices) holds a
/// render node, "renderD" and a number: a card that can draw for a program
/// that does not own the display. False when the folder cannot be read.
bool has_render_node(const std::filesystem::path& devices);

/// Before WebKit starts: sets `WEBKIT_DISABLE_DMABUF_RENDERER` to "1" when
/// `devices` has no render node and the variable is not set already. The
/// window then also draws its chrome without blur, whose cost lies in the
/// same frames.
void choose_renderer(const std::filesystem::path& devices = "/dev/dri");

}  // namespace tessarel
