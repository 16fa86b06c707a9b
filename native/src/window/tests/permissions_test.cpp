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
        PermissionCase{"plugin:window|close", "main", true, "Command plugin:window|close not allowed by ACL"},
        PermissionCase{"plugin:window|set_title", "main", true,
                       "Command plugin:window|set_title not allowed by ACL"},
        PermissionCase{"plugin:window|toggle_maximize", "main", true,
                       "Command plugin:window|toggle_maximize not allowed by ACL"},
        PermissionCase{"plugin:process|exit", "main", true, "Command plugin:process|exit not allowed by ACL"},
        PermissionCase{"plugin:webview|create_webview_window", "main", true,
                       "Command plugin:webview|create_webview_window not allowed by ACL"},
        PermissionCase{"plugin:app|app_hide", "main", true, "Command plugin:app|app_hide not allowed by ACL"},
        // Another window, or a page that is not the application's own.
        PermissionCase{"plugin:window|destroy", "other", true, "Command plugin:window|destroy not allowed by ACL"},
        PermissionCase{"plugin:app|version", "main2", true, "Command plugin:app|version not allowed by ACL"},
        PermissionCase{"plugin:dialog|open", "Main", true, "Command plugin:dialog|open not allowed by ACL"},
        PermissionCase{"plugin:dialog|open", "main", false, "Command plugin:dialog|open not allowed by ACL"},
        PermissionCase{"plugin:event|listen", "main", false, "Command plugin:event|listen not allowed by ACL"},
        // Registered by no service.
        PermissionCase{"plugin:dialog|ask", "main", true, "Command plugin:dialog|ask not found"},
        PermissionCase{"plugin:shell|open", "main", true, "Command plugin:shell|open not found"},
        PermissionCase{"plugin:window|Destroy", "main", true, "Command plugin:window|Destroy not found"},
        PermissionCase{"write_tsrl", "main", true, "Command write_tsrl not found"}));

}  // namespace
}  // namespace tessarel
