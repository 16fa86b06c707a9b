#pragma once
// Compiling a TikZ picture to SVG: XeLaTeX turns it into a PDF, dvisvgm
// turns that into an SVG with outlined glyphs, in a private working folder
// that is removed before the answer is given, whatever the outcome.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

#include "base/result.h"
#include "process/confinement.h"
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
  /// The sandbox both programs run in; nothing means the system's
  /// bubblewrap (tests hand in stand-ins).
  std::optional<Confinement> confinement;
  /// The most each run may write into the working folder; past it the run
  /// is stopped with "The work of this picture grew past 512 MiB, so it was
  /// stopped." (tests set a smaller cap).
  std::uint64_t work_limit = std::uint64_t{512} << 20;
};

/// Compiles `code` (a tikzpicture, a tikz-cd or an xy diagram) after the
/// user's `preamble` (nothing means empty) with the XeLaTeX and dvisvgm
/// that `search` finds. Blocks for both runs; call it on a worker thread.
///
/// A picture from a shared document or a language model does what its
/// code says, so both programs, and what XeLaTeX starts (its PDF driver,
/// Ghostscript for an EPS picture), run inside the sandbox (`tex_view`): they
/// see the TeX tree, the fonts and the working folder, nothing of the
/// user's files and no network. XeLaTeX runs besides without shell escape
/// and with `openin_any` and `openout_any` "p".
///
/// Errors, each a sentence for the user:
/// - "There is no picture to draw yet." for code of only white space;
/// - XeLaTeX, then dvisvgm, not found, then no sandbox (looked for before
///   anything is written), or a sandbox that cannot start (the sentences of
///   `Confinement::run`, ending "so the picture cannot be drawn.");
/// - "Could not make a working directory: {reason}",
///   "Could not write the picture: {reason}";
/// - a run that cannot start or runs past the time limit (`run_hidden`'s
///   error);
/// - a run that failed on a temporary folder without room: "The disk that
///   holds the temporary folder {folder} is full, so the picture could not
///   be drawn.";
/// - no PDF: `tex_error_summary` of the log's end, or of XeLaTeX's output
///   when the log cannot be read;
/// - "The picture compiled but could not be converted: {reason}" when the
///   SVG is missing, unreadable or not UTF-8.
/// A size the SVG does not state is answered as 0, not as an error.
Result<RenderedPicture> render_tikz_svg(std::string_view code,
                                        std::optional<std::string_view> preamble,
                                        const ProgramSearch& search,
                                        const RenderOptions& options = {});

}  // namespace tessarel
