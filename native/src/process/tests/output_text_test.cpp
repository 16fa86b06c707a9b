/*
 * Runs byte strings through output_text and compares the result with the text expected for each.
 * The same rows check is_utf8, which must accept the bytes exactly when the expected text leaves
 * them unchanged.
 */
#include "process/output_text.h"

#include <gtest/gtest.h>

#include "base/utf8.h"

namespace tessarel {
namespace {

struct TextCase {
  std::string bytes;
  std::string text;  // what output_text answers
};

// Writes bytes outside printable ASCII as hex, so broken UTF-8 stays readable in a report: byte
// 0xE2 gives digits[14] and digits[2], "\xE2".
void PrintTo(const TextCase& c, std::ostream* os) {
  static const char digits[] = "0123456789ABCDEF";
  for (unsigned char ch : c.bytes) {
    if (ch >= 0x20 && ch < 0x7F) *os << ch;
    else *os << "\\x" << digits[ch >> 4] << digits[ch & 15];
  }
}

class OutputTextTable : public ::testing::TestWithParam<TextCase> {};

TEST_P(OutputTextTable, ReplacesEachInvalidSequence) {
  const TextCase& c = GetParam();
  EXPECT_EQ(output_text(c.bytes), c.text);
  EXPECT_EQ(is_utf8(c.bytes), c.bytes == c.text);
}

// U+FFFD in UTF-8. As a literal of its own, its last hex escape cannot swallow a hex digit that
// follows.
#define FFFD "\xEF\xBF\xBD"
// E2 82 begins a valid sequence, so cut short it gives one mark; 80 can never follow E0, so E0 80
// AF gives three.
INSTANTIATE_TEST_SUITE_P(
    Cases, OutputTextTable,
    ::testing::Values(TextCase{"", ""},
                      TextCase{"plain ASCII\n", "plain ASCII\n"},
                      TextCase{"\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D \xF0\x9F\x98\x80",
                               "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D \xF0\x9F\x98\x80"},
                      TextCase{"a\x80z", "a" FFFD "z"},                  // stray continuation
                      TextCase{"a\xFFz", "a" FFFD "z"},                  // never a lead byte
                      TextCase{"\xE2\x82z", FFFD "z"},                   // cut short: one mark
                      TextCase{"end\xF0\x9F\x98", "end" FFFD},           // cut short at the end
                      TextCase{"\xC0\xAF", FFFD FFFD},                   // overlong slash
                      TextCase{"\xE0\x80\xAF", FFFD FFFD FFFD},          // overlong, 3 bytes
                      TextCase{"\xED\xA0\x80", FFFD FFFD FFFD},          // a surrogate
                      TextCase{"\xF4\x90\x80\x80", FFFD FFFD FFFD FFFD}  // past U+10FFFF
                      ));

}  // namespace
}  // namespace tessarel
