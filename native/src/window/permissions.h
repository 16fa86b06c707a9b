#pragma once
// Which commands of the window shell's own services the page may call, and
// from where. Fixed when the program is built; nothing is granted or taken
// away at run time. The application's own named commands are not governed
// here.

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace tessarel {

/// Where a call comes from.
struct CallSite {
  /// Label of the calling window ("main").
  std::string window_label;
  /// Label of the calling webview (the shell has one per window, labelled
  /// like the window).
  std::string webview_label;
  /// Whether the calling page is one of the application's own pages.
  bool local_origin = false;
};

/// One grant of a command: glob patterns for the window and webview labels
/// (either matching is enough) and the origin (only the application's own
/// pages, or a glob of remote addresses).
struct PermissionEntry {
  std::vector<std::string> windows;
  std::vector<std::string> webviews;
  bool local = true;
  std::string remote_pattern;
};

/// The permission catalogue (what each service registers) and the resolved
/// sets (what is granted). Built once; read-only afterwards.
class PermissionAuthority {
public:
  /// The shell's own permission sets.
  static PermissionAuthority built_in();

  /// Decides a call of `key` ("plugin:dialog|open") from `site`. Fails with
  /// "Command {key} not found" when no service registers the key, and with
  /// "Command {key} not allowed by ACL" when no grant matches.
  Status check(std::string_view key, const CallSite& site) const;

  /// Whether some service registers `key`.
  bool registered(std::string_view key) const;

private:
  std::set<std::string, std::less<>> registered_;
  std::map<std::string, std::vector<PermissionEntry>, std::less<>> allowed_;
  std::map<std::string, std::vector<PermissionEntry>, std::less<>> denied_;
};

}  // namespace tessarel
