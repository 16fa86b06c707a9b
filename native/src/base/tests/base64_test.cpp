/*
 * Checks the encoder and decoder against known pairs, then runs the decoder over a table of
 * accepted and refused inputs. For a refusal the sentence and the span must both match, so
 * changing the wording of an error in the decoder means changing the table here.
 */
#include "base/base64.h"

#include <gtest/gtest.h>

namespace tessarel {
namespace {

TEST(Base64, TheStandardVectors) {
  // RFC 4648, section 10: each encodes to its text and decodes back.
  const char* cases[][2] = {{"", ""},           {"f", "Zg=="},         {"fo", "Zm8="},
                            {"foo", "Zm9v"},    {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="},
                            {"foobar", "Zm9vYmFy"}};
  for (const auto& c : cases) {
    EXPECT_EQ(base64_encode(c[0]), c[1]);
    auto back = base64_decode(c[1]);
    ASSERT_TRUE(back) << c[1] << ": " << back.error();
    EXPECT_EQ(back.value(), c[0]);
  }
  // These 24 bits split into 62, 63, 62, 63, which reaches the last two symbols of the alphabet.
  // All three bytes are above 0x7F, so sign extension in the encoder would show here.
  EXPECT_EQ(base64_encode("\xFB\xFF\xBF"), "+/+/");
}

struct DecodeCase {
  const char* label;
  const char* encoded;
  bool ok;
  // A std::string with an explicit length, because the "binary" case expects a zero byte that
  // would end a C string.
  std::string expected;  // the bytes, or the error
  ErrorSpan at{};        // where a failure lies
};

// GoogleTest finds this by argument-dependent lookup and shows the label for a failing case.
void PrintTo(const DecodeCase& c, std::ostream* out) { *out << c.label; }

class Base64Decode : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(Base64Decode, GivesTheBytesOrTheFirstFault) {
  const DecodeCase& c = GetParam();
  auto bytes = base64_decode(c.encoded);
  ASSERT_EQ(bytes.ok(), c.ok) << (bytes.ok() ? bytes.value() : bytes.error());
  if (c.ok) {
    EXPECT_EQ(bytes.value(), c.expected);
    return;
  }
  EXPECT_EQ(bytes.error(), c.expected);
  // Fatal, since the next lines dereference the optional span.
  ASSERT_TRUE(bytes.failure().at);
  EXPECT_EQ(bytes.failure().at->offset, c.at.offset);
  EXPECT_EQ(bytes.failure().at->length, c.at.length);
}

// The refusals cover the decoder's separate exits. In "YR==" the R is 17 (010001), whose low four
// bits are not zero, so offset 1 is at fault. Labels become part of the test names, so they must
// be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, Base64Decode,
    ::testing::Values(DecodeCase{"no_pad", "YWJj", true, "abc"},
                      DecodeCase{"one_pad", "YWI=", true, "ab"},
                      DecodeCase{"two_pads", "YQ==", true, "a"},
                      DecodeCase{"binary", "AP8=", true, std::string("\x00\xff", 2)},
                      DecodeCase{"two_groups_two_pads", "YWJjZA==", true, "abcd"},
                      DecodeCase{"empty", "", true, ""},
                      DecodeCase{"stray_symbol", "YW!j", false, "Invalid symbol 33, offset 2.", {2, 1}},
                      DecodeCase{"cut_short", "YWJjZ", false, "Invalid input length 5.", {4, 1}},
                      DecodeCase{"bits_behind_one_pad", "YWJ=", false, "Invalid last symbol 74, offset 2.", {2, 1}},
                      DecodeCase{"bits_behind_two_pads", "YR==", false, "Invalid last symbol 82, offset 1.", {1, 1}},
                      DecodeCase{"three_pads", "Y===", false, "Invalid padding.", {1, 1}},
                      DecodeCase{"pad_inside_a_group", "YW=j", false, "Invalid padding.", {3, 1}},
                      DecodeCase{"pad_before_the_last_group", "YQ==YWJj", false, "Invalid padding.", {2, 1}}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace tessarel
