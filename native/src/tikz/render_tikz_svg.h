#pragma once
// Compiling a TikZ picture to SVG: XeLaTeX turns it into a PDF, dvisvgm
// turns that into an SVG with outlined glyphs, in a private working folder
// that is removed before the answer is given, whatever the outcome.

#include <chrono>
#include <filesystem>
#include <optional>
#include <string_view>

#include "base/result.h"
#include "process/find_program.h"
#include "tikz/rendered_picture.h"

namespace tessarel {

/// What a render may take and where it works.
struct RenderOptions {
  /// The longest each of the two runs may last. A picture that loops would
  /// otherwise hold a worker and a TeX process for good.
  std::chrono::milliseconds time_limit = std::chrono::seconds(60);
  /// The folder the working folder is made in; empty means the system's
  /// temporary folder.
  std::filesystem::path temp_root;
};

/// Compiles `code` (a tikzpicture, a tikz-cd or an xy diagram) after the
/// user's `preamble` (nothing means empty) with the XeLaTeX and dvisvgm
/// that `search` finds. Blocks for both runs; call it on a worker thread.
///
/// XeLaTeX runs without shell escape and with `openin_any` and
/// `openout_any` set to "p", so a picture from a shared document or a
/// language model can neither run commands nor read or write files outside
/// its working folder (TeX's own files excepted).
///
/// Errors, each a sentence for the user:
/// - "There is no picture to draw yet." for code of only white space;
/// - XeLaTeX, then dvisvgm, not found (looked for before anything is
///   written);
/// - "Could not make a working directory: {reason}",
///   "Could not write the picture: {reason}";
/// - a run that cannot start or runs past the time limit (`run_hidden`'s
///   error);
/// - no PDF: `tex_error_summary` of the log, or of XeLaTeX's output when
///   the log cannot be read;
/// - "The picture compiled but could not be converted: {reason}" when the
///   SVG is missing, unreadable or not UTF-8.
/// A size the SVG does not state is answered as 0, not as an error.
Result<RenderedPicture> render_tikz_svg(std::string_view code,
                                        std::optional<std::string_view> preamble,
                                        const ProgramSearch& search,
                                        const RenderOptions& options = {});

}  // namespace tessarel
