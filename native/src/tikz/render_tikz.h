#pragma once
// The work behind the page's `render_tikz` command.

#include <optional>
#include <string_view>

#include "tikz/render_tikz_svg.h"

namespace tessarel {

/// `render_tikz_svg` as a command answers it: its picture or its error text
/// unchanged, and, should the work itself break down (out of memory, say),
/// "The picture could not be drawn: " followed by what went wrong, in place
/// of an exception. A `preamble` that is absent or null is empty. Blocks;
/// the command runs it on a worker thread.
Result<RenderedPicture> render_tikz(std::string_view code, std::optional<std::string_view> preamble,
                                    const ProgramSearch& search, const RenderOptions& options = {});

}  // namespace tessarel
