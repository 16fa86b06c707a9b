#pragma once
// The installed font families and the scripts each can set, as the page's
// font catalogue and picker offer them.

#include <optional>
#include <string>
#include <vector>

#include "font_database.h"

namespace tessarel {

/// One installed family, written to JSON with its keys in this order.
struct FontInfo {
  std::string family;
  bool latin = false;
  bool hebrew = false;
  bool arabic = false;
  /// Pointed Hebrew: every point has a glyph and the face's positioning
  /// table can place marks.
  bool vowels = false;
  /// The face declares itself fixed-pitch.
  bool mono = false;

  bool operator==(const FontInfo&) const = default;
};

/// Family name → the face that represents it, in ascending byte order of
/// the names. A face without a name, or whose name begins with ".", is
/// skipped; a regular face takes the place of a non-regular one found
/// before it, otherwise the first face found stays.
std::vector<InstalledFace> choose_families(const std::vector<InstalledFace>& faces);

/// The classification of `face` opened from its file; none when the file
/// cannot be opened or read.
std::optional<FontInfo> classify_face(const InstalledFace& face);

/// The families of `faces` classified, leaving out those whose face cannot
/// be read.
std::vector<FontInfo> classify_families(const std::vector<InstalledFace>& faces);

/// The computer's classified families: the font database is scanned and
/// the list built once per run, on the first call, and kept; every call
/// answers a copy. Safe from several threads.
std::vector<FontInfo> installed_fonts();

}  // namespace tessarel
