#include "window/request_guard.h"

#include <gtest/gtest.h>

#include <optional>

namespace tessarel {
namespace {

TEST(BridgeRequest, OnlyTheOwnPagesTopFrameIsHeard) {
  const std::string token = new_bridge_token();
  ASSERT_EQ(token.size(), 64u);
  EXPECT_NE(token, new_bridge_token());

  struct Case {
    std::optional<std::string> origin;
    std::optional<std::string> token;
    bool heard;
  };
  const Case cases[] = {
      {"tessarel://app", token, true},
      {std::nullopt, token, true},  // WebKit names no origin for the page's own requests
      {"https://example.com", token, false},  // a frame of another origin, even with the token
      {"null", token, false},
      {"tessarel://app.example", token, false},
      {"tessarel://app", std::nullopt, false},  // a frame without the token
      {"tessarel://app", std::string(token.size(), '0'), false},
      {"tessarel://app", token.substr(1), false},
      {"", token, false},
      {"TESSAREL://app", token, false},
      {"tessarel://app/", token, false},
  };
  for (const Case& c : cases) {
    const Status s = check_bridge_request(c.origin, c.token, token);
    EXPECT_EQ(s.ok(), c.heard) << c.origin.value_or("(no origin)") << " " << c.token.value_or("(no token)");
  }
  EXPECT_FALSE(check_bridge_request(std::nullopt, std::string(), std::string()).ok());
}

TEST(PagePolicy, AllowsTheAccountServiceOnlyWhenItsAddressIsSet) {
  struct Case {
    const char* address;
    const char* origin;  // null: refused
  };
  const Case cases[] = {
      {"http://127.0.0.1:8123", "http://127.0.0.1:8123"},
      {"HTTPS://Accounts.Example.org/", "https://accounts.example.org"},
      {"https://accounts.example.org:0443/v1", "https://accounts.example.org:443"},
      {"http://[::1]:9000", "http://[::1]:9000"},
      {"ftp://127.0.0.1:21", nullptr},
      {"javascript:alert(1)", nullptr},
      {"127.0.0.1:8123", nullptr},
      {"http://", nullptr},
      {"http://:80", nullptr},
      {"http://ann:secret@example.org", nullptr},
      {"http://example.org:99999", nullptr},
      {"http://example.org:", nullptr},
      {"http://example.org:8a", nullptr},
      {"http://example.org?x=1", nullptr},
      {"http://example.org/#x", nullptr},
      {"http://example.org; script-src *", nullptr},
      {"http://example.org/ *", nullptr},
      {"http://example.org/'unsafe-eval'", nullptr},
      {"http://exa mple.org", nullptr},
      {"http://[::1", nullptr},
  };
  for (const Case& c : cases) {
    const auto origin = service_origin(c.address);
    ASSERT_EQ(origin.ok(), c.origin != nullptr) << c.address;
    if (c.origin) EXPECT_EQ(origin.value(), c.origin) << c.address;
  }

  // Without an address the policy is the fixed one; with one, exactly that
  // origin joins the bridge in `connect-src` and nothing else changes.
  EXPECT_EQ(page_policy(""), std::string(kPagePolicy));
  const std::string with = page_policy(service_origin("http://127.0.0.1:8123/").value());
  EXPECT_NE(with.find("; connect-src tessarel://app/ipc/ http://127.0.0.1:8123; object-src 'none';"), std::string::npos)
      << with;
  std::string back = with;
  back.erase(back.find(" http://127.0.0.1:8123"), std::string_view(" http://127.0.0.1:8123").size());
  EXPECT_EQ(back, std::string(kPagePolicy));
}

TEST(Navigation, StaysOnTheOwnOrigin) {
  struct Case {
    const char* uri;
    bool allowed;
  };
  const Case cases[] = {
      {"tessarel://app/index.html", true},  {"tessarel://app/", true},
      {"tessarel://app", true},             {"tessarel://app/#x", true},
      {"about:blank", true},                {"https://example.com/", false},
      {"http://127.0.0.1:8080/", false},    {"tessarel://app.evil.example/", false},
      {"tessarel://app:81/", false},        {"tessarel://other/", false},
      {"file:///etc/passwd", false},        {"javascript:alert(1)", false},
      {"TESSAREL://app/", false},
  };
  for (const Case& c : cases) EXPECT_EQ(navigation_allowed(c.uri), c.allowed) << c.uri;
}

TEST(Clipboard, ReadOnlyByTheOwnPage) {
  struct Case {
    const char* uri;
    bool allowed;
  };
  const Case cases[] = {
      {"tessarel://app/index.html", true}, {"tessarel://app/", true},
      {"about:blank", false},              {"about:srcdoc", false},
      {"https://example.com/", false},     {"tessarel://app.evil.example/", false},
      {"tessarel://app:81/", false},       {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(clipboard_read_allowed(c.uri), c.allowed) << c.uri;
}

TEST(CommandPath, NameIsUnescaped) {
  EXPECT_EQ(command_name_from_path("/ipc/launch_files"), "launch_files");
  EXPECT_EQ(command_name_from_path("/ipc/plugin%3Adialog%7Copen"), "plugin:dialog|open");
  EXPECT_EQ(command_name_from_path("/ipc/"), std::nullopt);
  EXPECT_EQ(command_name_from_path("/ipc/a%2"), std::nullopt);
  EXPECT_EQ(command_name_from_path("/ipc/a%zz"), std::nullopt);
  EXPECT_EQ(command_name_from_path("/ipc/a/b"), std::nullopt);
  EXPECT_EQ(command_name_from_path("/index.html"), std::nullopt);
}

}  // namespace
}  // namespace tessarel
