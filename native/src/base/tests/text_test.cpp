#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "base/text_lines.h"
#include "base/trim.h"

namespace tessarel {
namespace {

TEST(Trim, DropsAsciiWhiteSpaceAtBothEndsOnly) {
  struct Case {
    std::string_view text, expected;
  };
  const Case cases[] = {
      {"", ""},
      {" \t\r\n\f\v", ""},
      {"  a b  ", "a b"},
      {"\tline\r\n", "line"},
      {"inner \n space", "inner \n space"},
      // A no-break space (U+00A0) is not ASCII white space and stays.
      {"\xC2\xA0x\xC2\xA0", "\xC2\xA0x\xC2\xA0"},
  };
  for (const Case& c : cases) EXPECT_EQ(trim(c.text), c.expected) << '"' << c.text << '"';
}

TEST(TextLines, EndsLinesAtNewlinesAndDropsTheCarriageReturnBeforeOne) {
  using Lines = std::vector<std::string_view>;
  struct Case {
    std::string_view text;
    Lines expected;
  };
  const Case cases[] = {
      {"", Lines{}},
      {"\n", Lines{""}},
      {"one", Lines{"one"}},
      {"one\n", Lines{"one"}},
      {"one\r\ntwo\r\n", Lines{"one", "two"}},
      {"one\n\ntwo", Lines{"one", "", "two"}},
      // A carriage return not followed by a newline belongs to the line.
      {"one\rtwo\r", Lines{"one\rtwo\r"}},
  };
  for (const Case& c : cases) EXPECT_EQ(text_lines(c.text), c.expected) << '"' << c.text << '"';
}

}  // namespace
}  // namespace tessarel
