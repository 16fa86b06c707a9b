/*
 * Checks the exact text of the window and page pause lines, then the file that holds them. The
 * file tests append to a PausesFile in a fresh folder and compare what text() gives back. Together
 * they pin the limit of fifty lines, the repair of foreign line endings and appends from two
 * threads.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <thread>

#include "stall/pauses_file.h"
#include "stand_ins.h"

namespace tessarel {
namespace {

using namespace tessarel::testing;
namespace fs = std::filesystem;

// The newline that ends the text does not add an empty last line, so the size is the number of
// lines written.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::stringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

TEST(PauseLines, AreWrittenInTheirExactForms) {
  EXPECT_EQ(window_pause_line(1765000000, 21.04, std::string("compile_tex_pdf"), false),
            R"({"kind":"window","at":1765000000,"seconds":21.0,"during":"compile_tex_pdf","system":false})");
  // A time before 1970 is written as 0, and a missing command as JSON null rather than being left
  // out.
  EXPECT_EQ(window_pause_line(-3, 3.6, std::nullopt, true),
            R"({"kind":"window","at":0,"seconds":3.6,"during":null,"system":true})");
  EXPECT_EQ(page_pause_line(1765000000, 25, {"typed", "saving 1.2MB of writing"}),
            R"({"kind":"page","at":1765000000,"seconds":25.0,"trail":["typed","saving 1.2MB of writing"]})");
  // A trail entry that is not valid UTF-8 is dropped, leaving an empty array. 4.25 lies exactly
  // halfway between two decimals and comes out as 4.2, where std::round would lead to 4.3.
  EXPECT_EQ(page_pause_line(7, 4.25, {"\xff"}), R"({"kind":"page","at":7,"seconds":4.2,"trail":[]})");
}

TEST(PausesFile, IsEmptyTextBeforeAnyPause) {
  TempFolder folder;
  PausesFile pauses;
  EXPECT_EQ(pauses.text(), "");
  pauses.set_path(folder.path() / "pauses.jsonl");
  EXPECT_EQ(pauses.text(), "");
}

TEST(PausesFile, TheFiftyFirstLineLeavesTheNewestFifty) {
  TempFolder folder;
  // The folder "data" does not exist yet; append has to create it.
  const fs::path path = folder.path() / "data" / "pauses.jsonl";
  PausesFile pauses;
  pauses.set_path(path);
  for (int i = 1; i <= 50; ++i) pauses.append(page_pause_line(i, 4, {}));
  ASSERT_EQ(lines(pauses.text()).size(), 50u);
  pauses.append(page_pause_line(51, 4, {}));
  const auto kept = lines(pauses.text());
  ASSERT_EQ(kept.size(), 50u);
  EXPECT_EQ(kept.front(), page_pause_line(2, 4, {}));
  EXPECT_EQ(kept.back(), page_pause_line(51, 4, {}));
  EXPECT_EQ(pauses.text().back(), '\n');
}

TEST(PausesFile, KeepsWhatAnotherProgramLeftWithCarriageReturns) {
  TempFolder folder;
  const fs::path path = folder.path() / "pauses.jsonl";
  // The last line left here has no newline, so append must end it first or the new line would run
  // on from it.
  std::ofstream(path, std::ios::binary) << "{\"a\":1}\r\n{\"b\":2}";
  PausesFile pauses;
  pauses.set_path(path);
  pauses.append("{\"c\":3}");
  EXPECT_EQ(pauses.text(), "{\"a\":1}\n{\"b\":2}\n{\"c\":3}\n");
}

TEST(PausesFile, AppendsAtTheSameMomentLoseNothing) {
  TempFolder folder;
  PausesFile pauses;
  pauses.set_path(folder.path() / "pauses.jsonl");
  // The watchdog and the page's `note_stall` write at once.
  std::thread window([&] {
    for (int i = 0; i < 20; ++i) pauses.append(window_pause_line(i, 5, std::nullopt, false));
  });
  std::thread page([&] {
    for (int i = 0; i < 20; ++i) pauses.append(page_pause_line(i, 5, {}));
  });
  window.join();
  page.join();
  auto kept = lines(pauses.text());
  std::vector<std::string> expected;
  for (int i = 0; i < 20; ++i) {
    expected.push_back(window_pause_line(i, 5, std::nullopt, false));
    expected.push_back(page_pause_line(i, 5, {}));
  }
  // The two threads may interleave in any order, so both sides are sorted. Forty lines stay under
  // the limit of fifty, so a missing one was lost, not trimmed.
  std::sort(kept.begin(), kept.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(kept, expected);
}

TEST(PausesFile, WithoutAPlaceWritesNothing) {
  PausesFile pauses;
  pauses.append(page_pause_line(1, 4, {}));
  EXPECT_EQ(pauses.text(), "");
}

}  // namespace
}  // namespace tessarel
