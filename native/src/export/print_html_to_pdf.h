#pragma once
// The work behind the page's `export_pdf` command: the page's HTML printed
// to PDF by a headless Chromium-family browser, confined, and then only the
// pages the user chose kept.

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"
#include "process/confinement.h"
#include "process/find_program.h"

namespace tessarel {

/// How one print is bounded and where it works.
struct PrintOptions {
  /// The longest the browser may run. A page that never finishes loading
  /// (a script that loops) would otherwise hold a worker thread and the
  /// browser's processes for good; at the limit they are all ended.
  std::chrono::milliseconds time_limit = std::chrono::seconds(120);
  /// The folder the temporary folder is made in; empty means the system's.
  std::filesystem::path temp_root;
  /// The sandbox the browser runs in; nothing means the system's bubblewrap
  /// (tests hand in stand-ins).
  std::optional<Confinement> confinement;
};

/// What a confined browser run sees: the work folder (also its `HOME`, so
/// its profile and caches go there), the font configuration and its cache,
/// Chromium's own configuration in "/etc", and the browser's folder.
/// `purpose` ends the refusal's sentence.
ConfinedView browser_view(const std::filesystem::path& work_folder, const std::filesystem::path& browser,
                          std::string purpose);

/// The browser's arguments for printing `page` (a file in the work folder)
/// to `pdf`, with its profile in `profile` and every request sent to the
/// proxy at `proxy_port` on the loopback address, where nothing answers.
/// Chromium's own sandbox is off: it needs namespaces the outer sandbox has
/// already used up, and the outer one confines more. @internal
std::vector<std::string> print_arguments(const std::filesystem::path& page, const std::filesystem::path& pdf,
                                         const std::filesystem::path& profile, unsigned proxy_port);

/// The note of an outside program's last words after a failure: for its
/// standard output and then its standard error, when the last 12 lines
/// (invalid UTF-8 replaced) are not blank, a line feed, "it said" (for the
/// error stream "and reported"), ": " and those lines, trimmed.
std::string tool_output_note(std::string_view standard_output, std::string_view standard_error);

/// Prints `html` to the PDF `dest`, then keeps the pages `pages` chooses
/// (nothing or blank: all). The browser is found with `find_browser` and
/// run inside the sandbox with a fixed argument list, in a temporary folder
/// made by `mkdtemp` (mode 0700) that is removed afterwards whatever
/// happens; the page is loaded from there with every network request sent
/// to a closed loopback proxy, so nothing outside the page loads. Success
/// is judged by the file the browser wrote, not by its exit code or what it
/// said (Chromium reports harmless D-Bus errors on every run). `dest` is
/// written only at the end, by one atomic replacement. Blocks: run it on a
/// worker thread.
///
/// Errors, the first that happens:
/// - "The place for the PDF is not a full path: {dest}";
/// - `kNoBrowser` (code `program_missing`);
/// - no sandbox, or one that cannot start: the sentences of
///   `Confinement::run`, ending "so the PDF cannot be exported.";
/// - "The export's temporary folder could not be made: {reason}", "The page
///   could not be written for the browser: {reason}";
/// - "Could not run {browser}: {reason}" (code `program_missing`), "{browser}
///   was stopped because it ran longer than 120 seconds.";
/// - "{browser} exited {code} without writing the file." followed by
///   `tool_output_note`;
/// - the errors of `keep_pdf_pages`;
/// - "The PDF could not be written: {reason}".
Status export_pdf(std::string_view html, const std::filesystem::path& dest, std::optional<std::string_view> pages,
                  const ProgramSearch& search, const PrintOptions& options = {});

}  // namespace tessarel
