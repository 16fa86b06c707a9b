// Opening a web address: what is refused before any browser is asked, what
// reaches the browser unchanged, and a browser that will not start.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/desktop.h"
#include "files/tests/kept_browser.h"

namespace tessarel {
namespace {

using testing::KeptAddresses;

struct Address {
  const char* url;
  bool opened;  // else refused
};

void PrintTo(const Address& address, std::ostream* out) { *out << '"' << address.url << '"'; }

class WebAddress : public ::testing::TestWithParam<Address> {};

TEST_P(WebAddress, OnlyAWebAddressWithAHostReachesTheBrowserUnchanged) {
  const Address& address = GetParam();
  KeptAddresses browser;
  Status answer = open_in_browser(address.url, browser);
  if (address.opened) {
    EXPECT_TRUE(answer) << answer.error();
    EXPECT_EQ(browser.opened(), std::vector<std::string>{address.url});
  } else {
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error(), "Only a web address can be opened.");
    EXPECT_TRUE(browser.opened().empty());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, WebAddress,
    ::testing::Values(
        // The scheme is compared as written: capitals are refused.
        Address{"HTTPS://x", false}, Address{"Http://example.org/", false},
        Address{"mailto:a@b.c", false}, Address{"example.org", false}, Address{"file:///etc/passwd", false},
        Address{"", false}, Address{"javascript:alert(1)", false}, Address{" https://example.org/", false},
        // A scheme with no host names nothing to open.
        Address{"https://", false}, Address{"http:///etc/passwd", false}, Address{"https://:443/", false},
        // Not an address at all: broken escapes.
        Address{"https://%zz/", false},
        // Characters a command interpreter would act on stay in the address.
        Address{"https://example.org/?q=$(touch x);y", true}, Address{"http://127.0.0.1:8080/a b", true},
        Address{"https://user@example.org:8443/p?q#f", true}, Address{"https://[::1]/", true}));

TEST(WebAddress, ABrowserThatWillNotStartIsReportedWithItsReason) {
  KeptAddresses browser("Failed to find default application for content type “x-scheme-handler/https”");
  Status answer = open_in_browser("https://example.org/", browser);
  ASSERT_FALSE(answer);
  EXPECT_EQ(answer.error(),
            "Could not open the browser: Failed to find default application for content type "
            "“x-scheme-handler/https”");
  EXPECT_EQ(browser.opened(), std::vector<std::string>{"https://example.org/"});
}

}  // namespace
}  // namespace tessarel
