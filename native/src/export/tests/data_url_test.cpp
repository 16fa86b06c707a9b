/*
 * Feeds data URLs to data_url_bytes and compares the decoded bytes, or the exact error text, with
 * a table of cases.
 */
#include <gtest/gtest.h>

#include "export/data_url.h"

namespace tessarel {
namespace {

struct UrlCase {
  const char* label;
  const char* url;
  bool ok;
  std::string expected;  // the bytes, or the error
};

void PrintTo(const UrlCase& c, std::ostream* out) { *out << c.label; }

class DataUrl : public ::testing::TestWithParam<UrlCase> {};

TEST_P(DataUrl, GivesItsBytesOrTheError) {
  const UrlCase& c = GetParam();
  Result<std::string> bytes = data_url_bytes(c.url);
  // Asserted, because the next line reads the value or the error according to `c.ok`.
  ASSERT_EQ(bytes.ok(), c.ok) << (bytes.ok() ? bytes.value() : bytes.error());
  EXPECT_EQ(c.ok ? bytes.value() : bytes.error(), c.expected);
}

// Offsets and lengths count from after the comma: "aGVsbG8" has 7 characters, not a multiple of
// four, and in "aG!s" the "!" is byte 33 at offset 2. Without ";base64" the part after the first
// comma is given as it stands, "%20" included. The binary case passes a length because its first
// byte is a zero, which would end a plain C string.
INSTANTIATE_TEST_SUITE_P(
    Cases, DataUrl,
    ::testing::Values(
        UrlCase{"base64", "data:image/png;base64,aGVsbG8=", true, "hello"},
        UrlCase{"base64_one_pad", "data:x;base64,aGk=", true, "hi"},
        UrlCase{"base64_two_pads", "data:x;base64,aA==", true, "h"},
        UrlCase{"base64_no_pad", "data:x;base64,aGV5", true, "hey"},
        UrlCase{"binary_bytes", "data:x;base64,AP8=", true, std::string("\x00\xff", 2)},
        UrlCase{"plain_kept_undecoded", "data:text/plain,a%20b", true, "a%20b"},
        UrlCase{"only_first_comma_splits", "data:text/plain,a,b", true, "a,b"},
        UrlCase{"no_comma", "data:x;base64", false, "a file came without its contents"},
        UrlCase{"cut_short", "data:x;base64,aGVsbG8", false, "a file could not be read: Invalid input length 7."},
        UrlCase{"stray", "data:x;base64,aG!s", false, "a file could not be read: Invalid symbol 33, offset 2."},
        UrlCase{"pad_inside", "data:x;base64,aG==aGVs", false, "a file could not be read: Invalid padding."}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace tessarel
