#pragma once
// The folder of the user's own font files: `fonts` in the per-user data
// folder.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/result.h"

namespace tessarel {

/// Makes sure the fonts folder inside `data_dir` exists (with any missing
/// parents, new folders private to the user) and answers its path; the
/// system's reason when it cannot.
Result<std::filesystem::path> fonts_folder(const std::optional<std::filesystem::path>& data_dir);

/// Whether `name` ends in a font file's extension: ttf, otf, woff or woff2,
/// in any letter case.
bool has_font_extension(const std::string& name);

/// The full paths of the font files directly in the fonts folder (made
/// when missing), in ascending order; entries that cannot be read are
/// skipped, subfolders are not entered.
Result<std::vector<std::string>> added_font_files(const std::optional<std::filesystem::path>& data_dir);

}  // namespace tessarel
