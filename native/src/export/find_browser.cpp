/*
 * Tries the known browser names in turn and hands back the outcome as an optional path or as a
 * failure.
 */
#include "export/find_browser.h"

#include <string>

namespace tessarel {

std::optional<std::filesystem::path> find_browser(const ProgramSearch& search) {
  // The first hit ends the search, so array order is the preference.
  for (std::string_view name : kBrowserNames)
    if (std::optional<std::filesystem::path> found = find_program(name, search)) return found;
  return std::nullopt;
}

Result<std::filesystem::path> find_browser_or_fail(const ProgramSearch& search) {
  if (std::optional<std::filesystem::path> found = find_browser(search)) return *found;
  return fail_missing("chromium", std::string(kNoBrowser));
}

}  // namespace tessarel
