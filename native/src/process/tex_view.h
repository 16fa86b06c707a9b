#pragma once
// What TeX, its PDF driver, dvisvgm and Ghostscript see inside the sandbox.

#include <filesystem>
#include <optional>
#include <string>

#include "process/confinement.h"

namespace tessarel {

/// The confined view of a TeX run in `work_folder`: besides the system's
/// programs it reads the TeX tree's configuration and generated files
/// ("/etc/texmf", "/var/lib/texmf"), the font configuration and its cache,
/// Ghostscript's configuration and font maps, the folder of `program` (a
/// TeX outside "/usr") and the application's tools folder when there is
/// one; it writes only `work_folder`. TeX's own limits are set on top:
/// `openin_any` and `openout_any` "p", so TeX itself opens nothing by an
/// absolute or "../" name either. `purpose` ends the refusal's sentence.
ConfinedView tex_view(const std::filesystem::path& work_folder, const std::filesystem::path& program,
                      const std::optional<std::filesystem::path>& tools_dir, std::string purpose);

}  // namespace tessarel
