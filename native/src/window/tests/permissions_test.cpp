#include "window/permissions.h"

#include <gtest/gtest.h>

#include <ostream>

namespace tessarel {
namespace {

struct PermissionCase {
  const char* key;
  const char* window;
  bool local;
  const char* refusal;  // null when granted
};

void PrintTo(const PermissionCase& c, std::ostream* os) {
  *os << c.key << " from " << c.window << (c.local ? "" : " (outside page)");
}

class PermissionTable : public testing::TestWithParam<PermissionCase> {};

TEST_P(PermissionTable, DecidesTheCall) {
  static const PermissionAuthority authority = PermissionAuthority::built_in();
  const PermissionCase c = GetParam();
  const Status s = authority.check(c.key, CallSite{c.window, c.window, c.local});
  if (!c.refusal) {
    EXPECT_TRUE(s.ok()) << c.key << ": " << s.error();
  } else {
    ASSERT_FALSE(s.ok()) << c.key;
    EXPECT_EQ(s.error(), c.refusal);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Calls, PermissionTable,
    testing::Values(
        // Granted to the main window's own pages.
        PermissionCase{"plugin:window|destroy", "main", true, nullptr},
        PermissionCase{"plugin:dialog|open", "main", true, nullptr},
        PermissionCase{"plugin:dialog|save", "main", true, nullptr},
        PermissionCase{"plugin:dialog|message", "main", true, nullptr},
        PermissionCase{"plugin:app|version", "main", true, nullptr},
        PermissionCase{"plugin:event|listen", "main", true, nullptr},
        PermissionCase{"plugin:event|unlisten", "main", true, nullptr},
        PermissionCase{"plugin:process|restart", "main", true, nullptr},
        PermissionCase{"plugin:updater|check", "main", true, nullptr},
        PermissionCase{"plugin:path|resolve_directory", "main", true, nullptr},
        PermissionCase{"plugin:window|internal_toggle_maximize", "main", true, nullptr},
        // Registered, granted to nobody.
        PermissionCase{"plugin:window|close", "main", true, "The page may not use the command plugin:window|close."},
        PermissionCase{"plugin:window|set_title", "main", true,
                       "The page may not use the command plugin:window|set_title."},
        PermissionCase{"plugin:window|toggle_maximize", "main", true,
                       "The page may not use the command plugin:window|toggle_maximize."},
        PermissionCase{"plugin:process|exit", "main", true, "The page may not use the command plugin:process|exit."},
        PermissionCase{"plugin:webview|create_webview_window", "main", true,
                       "The page may not use the command plugin:webview|create_webview_window."},
        PermissionCase{"plugin:app|app_hide", "main", true, "The page may not use the command plugin:app|app_hide."},
        // Another window, or a page that is not the application's own.
        PermissionCase{"plugin:window|destroy", "other", true, "The page may not use the command plugin:window|destroy."},
        PermissionCase{"plugin:app|version", "main2", true, "The page may not use the command plugin:app|version."},
        PermissionCase{"plugin:dialog|open", "Main", true, "The page may not use the command plugin:dialog|open."},
        PermissionCase{"plugin:dialog|open", "main", false, "The page may not use the command plugin:dialog|open."},
        PermissionCase{"plugin:event|listen", "main", false, "The page may not use the command plugin:event|listen."},
        // Registered by no service.
        PermissionCase{"plugin:dialog|ask", "main", true, "This version of Tessarel has no command named plugin:dialog|ask."},
        PermissionCase{"plugin:shell|open", "main", true, "This version of Tessarel has no command named plugin:shell|open."},
        PermissionCase{"plugin:window|Destroy", "main", true, "This version of Tessarel has no command named plugin:window|Destroy."},
        PermissionCase{"write_tsrl", "main", true, "This version of Tessarel has no command named write_tsrl."}));

}  // namespace
}  // namespace tessarel
