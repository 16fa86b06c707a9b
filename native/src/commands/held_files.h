#pragma once
// The list of files the editor holds open, published in the data folder so
// that an outside program editing documents for the user can tell which
// files it must not write behind the editor's back.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

#include "base/result.h"

namespace tessarel {

/// The content of the held-files list: compact JSON with, in this order,
/// `pid`, `at` (milliseconds since 1970 UTC; 0 for a clock before 1970) and
/// `paths`, each path as given.
std::string held_files_json(std::int64_t pid, std::int64_t at_ms, std::span<const std::string> paths);

/// Writes `held.json` in `data_dir` through "held.json.part" and a rename,
/// making the folder (mode 0700) when it is missing. Fails with "There is
/// nowhere to say what is open: …" without a data folder, "The data folder
/// could not be made: …" when it cannot be made, and "Could not say what is
/// open: …" when writing or moving fails.
Status hold_files(const std::optional<std::filesystem::path>& data_dir, std::span<const std::string> paths,
                  std::int64_t pid, std::int64_t at_ms);

}  // namespace tessarel
