/*
 * Pins down the UTF-8 checks from two sides. A table of byte strings, run as one parameterised
 * test per row, fixes where the first ill-formed sequence starts and how many bytes it spans. A
 * second test decodes single characters and encodes them back, expecting the very same bytes.
 */
#include "base/utf8.h"

#include <gtest/gtest.h>
#include <utf8/utf8.h>

namespace tessarel {
namespace {

struct Utf8Case {
  const char* label;
  std::string bytes;
  std::optional<ErrorSpan> bad;  // the first ill-formed sequence
};

// GoogleTest finds this overload through the argument's namespace, so a failing row shows its
// label instead of a dump of the struct.
void PrintTo(const Utf8Case& c, std::ostream* out) { *out << c.label; }

class FirstBadUtf8 : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(FirstBadUtf8, FindsWhereTheTextStopsBeingUtf8) {
  const Utf8Case& c = GetParam();
  auto bad = first_bad_utf8(c.bytes);
  EXPECT_EQ(is_utf8(c.bytes), !c.bad);
  // Asserted rather than expected: past this line both spans exist or neither does, which the
  // dereferences below rely on.
  ASSERT_EQ(bad.has_value(), c.bad.has_value());
  if (!bad) return;
  EXPECT_EQ(bad->offset, c.bad->offset);
  EXPECT_EQ(bad->length, c.bad->length);
}

// Offsets count bytes, not characters. In the last row the Hebrew letter takes bytes 0 and 1, so
// the stray 0x80 is reported as {2, 1} and the 0xFF after it is not reached.
INSTANTIATE_TEST_SUITE_P(
    Cases, FirstBadUtf8,
    ::testing::Values(Utf8Case{"empty", "", std::nullopt},
                      Utf8Case{"hebrew_and_emoji", "\xD7\xA9\xD7\x9C \xF0\x9F\x98\x80", std::nullopt},
                      Utf8Case{"latin1_e_acute", "caf\xE9 au lait", ErrorSpan{3, 1}},
                      Utf8Case{"cut_short_inside", "ab\xE2\x82z", ErrorSpan{2, 2}},
                      Utf8Case{"cut_short_at_the_end", "end\xF0\x9F\x98", ErrorSpan{3, 3}},
                      Utf8Case{"overlong_slash", "\xC0\xAF", ErrorSpan{0, 1}},
                      Utf8Case{"surrogate", "x\xED\xA0\x80", ErrorSpan{1, 1}},
                      Utf8Case{"past_u10ffff", "\xF4\x90\x80\x80", ErrorSpan{0, 1}},
                      Utf8Case{"only_the_first_counts", "\xD7\xA9\x80\xFF", ErrorSpan{2, 1}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(Utf8Read, GivesEachScalarValueAndAppendWritesItBack) {
  struct Case {
    std::string_view bytes;
    char32_t value;
  };
  const Case cases[] = {{"A", U'A'},
                        {"\xD7\xA9", U'\u05E9'},
                        {"\xE2\x82\xAC", U'\u20AC'},
                        {"\xEF\xBF\xBD", U'\uFFFD'},
                        {"\xF0\x9F\x98\x80", U'\U0001F600'},
                        {"\xF4\x8F\xBF\xBF", U'\U0010FFFF'}};
  for (const Case& c : cases) {
    const utf8::Sequence read = utf8::read(c.bytes, 0);
    EXPECT_TRUE(read.well_formed) << c.bytes;
    EXPECT_EQ(read.value, c.value) << c.bytes;
    EXPECT_EQ(read.length, c.bytes.size()) << c.bytes;
    std::string written;
    utf8::append(written, c.value);
    EXPECT_EQ(written, c.bytes);
  }
  // What is no scalar value is written as U+FFFD, never as bytes no reader takes.
  for (char32_t odd : {char32_t{0xD800}, char32_t{0xDFFF}, char32_t{0x110000}}) {
    std::string written;
    utf8::append(written, odd);
    EXPECT_EQ(written, "\xEF\xBF\xBD") << static_cast<unsigned long>(odd);
  }
  // A sequence cut short reads as the replacement character, not as a partial value.
  EXPECT_EQ(utf8::read("\xE2\x82", 0).value, utf8::kReplacement);
}

}  // namespace
}  // namespace tessarel
