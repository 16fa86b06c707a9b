#include "tikz/render_tikz.h"

#include <exception>
#include <string>

namespace tessarel {

Result<RenderedPicture> render_tikz(std::string_view code, std::optional<std::string_view> preamble,
                                    const ProgramSearch& search, const RenderOptions& options) {
  try {
    return render_tikz_svg(code, preamble, search, options);
  } catch (const std::exception& error) {
    return fail(std::string("The picture could not be drawn: ") + error.what());
  } catch (...) {
    return fail("The picture could not be drawn: an unknown failure.");
  }
}

}  // namespace tessarel
