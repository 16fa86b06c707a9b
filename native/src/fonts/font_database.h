#pragma once
// The computer's font database: the one place that asks the platform
// (fontconfig on Linux) which font faces are installed. Everything decided
// about those faces is the program's own (installed_fonts.h).

#include <string>
#include <vector>

namespace tessarel {

/// One installed face as the font database knows it.
struct InstalledFace {
  /// Its family name in English (United States) when it has one, else its
  /// first family name; may be empty.
  std::string family;
  /// Upright (neither italic nor oblique) and of weight 400.
  bool regular = false;
  /// The font file and the face's index inside it.
  std::string file;
  int index = 0;
};

/// Loads the system's installed fonts into a new font database and lists
/// its faces, ordered by file and index so that the same fonts give the
/// same list. The platform's configuration decides which folders are
/// scanned and holds its generic families (serif, sans-serif, monospace).
/// A database that cannot be loaded gives no faces.
std::vector<InstalledFace> scan_installed_faces();

/// Those of the family names `names`, in their order, that the platform
/// draws with a face of that very family: one installed under the name, or
/// one the configuration binds to it as its equal (Arial drawn by a face
/// made to its measure). A name it would only stand in for with some other
/// face (Georgia by the serif default) is left out, since the web view then
/// goes on to the next family of a stack itself. Asked of a configuration
/// loaded for the call from the platform's files, the ones the web view
/// reads too.
std::vector<std::string> drawable_families(const std::vector<std::string>& names);

}  // namespace tessarel
