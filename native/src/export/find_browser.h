#pragma once
// Finding the Chromium-family browser that prints exported pages to PDF.

#include <filesystem>
#include <optional>
#include <string_view>

#include "base/result.h"
#include "process/find_program.h"

namespace tessarel {

/// The names a Chromium-family browser goes by, in the order they are
/// looked for: Google's own builds first, then Chromium, then Edge.
inline constexpr std::string_view kBrowserNames[] = {"google-chrome", "google-chrome-stable", "chromium",
                                                     "chromium-browser", "microsoft-edge", "msedge"};

/// The answer when no browser is found. It carries the code
/// `program_missing`, so the page offers to install one.
inline constexpr std::string_view kNoBrowser =
    "Chromium or Google Chrome is required for PDF export. Please install one.";

/// The full path of the first of `kBrowserNames` that `find_program` finds
/// (the tools folder, the search path, then "~/.local/bin"), or nothing.
/// A file found is not started to ask its version: a program that can be
/// run is taken, and one that then fails to print says so in its own words.
std::optional<std::filesystem::path> find_browser(const ProgramSearch& search);

/// `find_browser`, or the failure `kNoBrowser` (code `program_missing`).
Result<std::filesystem::path> find_browser_or_fail(const ProgramSearch& search);

}  // namespace tessarel
