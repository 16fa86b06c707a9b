// An installer's output cut into progress lines, one row per way output
// arrives: the bytes in the pieces they were read in, the lines sent, and
// the lines kept.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "process/tests/scratch_folder.h"
#include "setup/installer_output.h"

namespace tessarel {
namespace {

// The pieces stand for separate reads and are fed in order. `sent` must match line for line, while
// `kept` is one text joined by line feeds, with none at its end.
struct OutputCase {
  const char* label;
  std::vector<std::string> pieces;
  std::vector<std::string> sent;
  std::string kept;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// `OutputCase`. A failing row then shows its label.
void PrintTo(const OutputCase& c, std::ostream* os) { *os << c.label; }

class InstallerLines : public ::testing::TestWithParam<OutputCase> {};

TEST_P(InstallerLines, SendsEachLineAndKeepsTheLast) {
  const OutputCase& c = GetParam();
  InstallerOutput output;
  std::vector<std::string> sent;
  const SendLine send = [&](std::string_view line) { sent.emplace_back(line); };
  // One `InstallerOutput` takes all the pieces, since a line may span them: "Unpa" and "cking\r"
  // give "Unpacking", and the "\n" opening the third piece must not add a line.
  for (const std::string& piece : c.pieces) output.take(piece, send);
  // An unterminated last line, such as the "d" read alone, is expected only after this call, so it
  // comes before `kept()` is read.
  output.finish(send);
  EXPECT_EQ(sent, c.sent);
  EXPECT_EQ(output.kept(), c.kept);
}

// The Hebrew row cuts a two-byte UTF-8 character after its first byte, so a piece cannot be
// decoded alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, InstallerLines,
    ::testing::Values(
        OutputCase{"CR LF endings", {"Reading lists\r\nDone\r\n"}, {"Reading lists", "Done"}, "Reading lists\nDone"},
        OutputCase{"five lines keep three", {"a\nb\nc\nd\ne\n"}, {"a", "b", "c", "d", "e"}, "c\nd\ne"},
        OutputCase{"an unterminated last line is kept beside three",
                   {"a\nb\nc\n", "d"},
                   {"a", "b", "c", "d"},
                   "a\nb\nc\nd"},
        OutputCase{"a redrawn progress bar", {"Get: 10%\rGet: 50%\rGet: 100%\n"},
                   {"Get: 10%", "Get: 50%", "Get: 100%"}, "Get: 10%\nGet: 50%\nGet: 100%"},
        OutputCase{"lines split across reads", {"Unpa", "cking\r", "\nSetting up"},
                   {"Unpacking", "Setting up"}, "Unpacking\nSetting up"},
        OutputCase{"blank and white-space lines skipped", {"  \n\t\n  one  \n\n"}, {"one"}, "one"},
        OutputCase{"a character split between reads stays whole", {"\xd7\x94\xd7", "\xaa\xd7\xa7\xd7\x9f\n"},
                   {"התקן"}, "התקן"},
        OutputCase{"bad bytes are replaced", {"bad \xff byte\n"}, {"bad \xef\xbf\xbd byte"},
                   "bad \xef\xbf\xbd byte"},
        OutputCase{"nothing at all", {}, {}, ""}),
    [](const auto& info) { return testing::test_name(info.param.label); });

}  // namespace
}  // namespace tessarel
