#pragma once
// The TeX file a TikZ picture is compiled from.

#include <string>
#include <string_view>

namespace tessarel {

/// The TikZ libraries every picture may use, comma-separated. The drawing
/// prompt names the same list.
inline constexpr std::string_view TIKZ_LIBRARIES =
    "arrows.meta,positioning,calc,shapes.geometric,shapes.misc,fit,patterns,"
    "decorations.pathmorphing,decorations.pathreplacing,matrix,intersections,through,"
    "backgrounds,automata,quotes,angles,petri,mindmap,trees,shadows,decorations.markings,"
    "decorations.text,shapes.arrows,shapes.multipart,shapes.callouts,shapes.symbols,arrows,"
    "3d,chains,spy,graphs";

/// The set-up a picture with Hebrew text gets; it provides `\texthebrew`.
inline constexpr std::string_view HEBREW_PREAMBLE =
    "\\usepackage{fontspec}\n"
    "\\usepackage{polyglossia}\n"
    "\\setmainlanguage{english}\n"
    "\\setotherlanguage{hebrew}\n"
    "\\newfontfamily\\hebrewfont[Script=Hebrew]{Frank Ruehl CLM}\n";

/// The text of "picture.tex" for `code` (the picture, a tikz-cd or an xy
/// diagram) and the user's `preamble`, both taken exactly as given. The
/// tikz-cd library, the xy package and the Hebrew set-up are added when the
/// code (never the preamble) holds "tikzcd", "\xymatrix" or a Hebrew
/// character; the first two are plain substring tests, so a mention in a
/// TeX comment counts.
std::string picture_source(std::string_view code, std::string_view preamble);

}  // namespace tessarel
