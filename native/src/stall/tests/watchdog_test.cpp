#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "stall/watchdog.h"
#include "stand_ins.h"

namespace tessarel {
namespace {

using namespace tessarel::testing;
using Json = nlohmann::json;

std::vector<Json> pause_lines(const PausesFile& pauses) {
  std::vector<Json> out;
  std::stringstream in(pauses.text());
  for (std::string line; std::getline(in, line);) out.push_back(Json::parse(line));
  return out;
}

// One watchdog over stand-ins: a clock 1 000 s after boot, a loop whose
// main thread the test can make busy, a page that records what it hears.
struct Bench {
  // The order of the members counts: the watchdog keeps references to the others and reads the
  // clock as it is built, so it must come last, which also makes it the first to go.
  TempFolder folder;
  StandInClock clock{1000s, 1765000000};
  StandInLoop loop{clock};
  HeardEvents page;
  RunRecord record;
  PausesFile pauses;
  std::optional<std::string> trail;
  std::atomic<bool> resting{false};
  StallWatchdog watchdog{WatchdogLinks{clock, loop, page, record, pauses, [this] { return trail; }, resting}};

  Bench() {
    record.start(folder.path(), "1.7.0", clock);
    pauses.set_path(folder.path() / "pauses.jsonl");
  }
  void cycles(int n) {
    for (int i = 0; i < n; ++i) watchdog.cycle([this](std::chrono::nanoseconds d) { loop.pass(d); });
  }
  /// The main thread runs one command for `length`, then is free again.
  void command_blocks(const std::string& name, std::chrono::nanoseconds length) {
    // The name must be set before the cycles run, since the watchdog asks for it when it first
    // notices the silence. By the time it is reset, the last cycle has already judged the stall.
    trail = name;
    loop.busy_for(length);
    const auto end = clock.since_boot() + length;
    while (clock.since_boot() < end) cycles(1);
    trail.reset();
  }
};

TEST(StallWatchdog, QuietWhileTheMainThreadAnswers) {
  Bench bench;
  bench.cycles(20);
  EXPECT_TRUE(bench.page.heard.empty());
  EXPECT_EQ(bench.pauses.text(), "");
}

TEST(StallWatchdog, ALongStallIsToldToThePageOnceAndWritten) {
  Bench bench;
  bench.cycles(4);
  bench.command_blocks("compile_tex_pdf", 25s);
  bench.cycles(10);
  ASSERT_EQ(bench.page.heard.size(), 1u);
  EXPECT_EQ(bench.page.heard[0].first, "tessarel://paused");
  const Json notice = Json::parse(bench.page.heard[0].second);
  EXPECT_EQ(notice["during"], "compile_tex_pdf");
  // The stall counts from the last answer, not from the start of the command. The last ping ran at
  // 1001.5 s, the command blocks from 1002 to 1027 s, and so 25.5 s are told; the tolerance covers
  // that one cycle.
  EXPECT_NEAR(notice["seconds"].get<double>(), 25.0, 0.6);
  // Rounded to one decimal.
  EXPECT_DOUBLE_EQ(notice["seconds"].get<double>() * 10, std::round(notice["seconds"].get<double>() * 10));
  const auto lines = pause_lines(bench.pauses);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]["kind"], "window");
  EXPECT_EQ(lines[0]["during"], "compile_tex_pdf");
  EXPECT_EQ(lines[0]["system"], false);
  EXPECT_EQ(lines[0]["seconds"], notice["seconds"]);
}

TEST(StallWatchdog, AShortStallIsOnlyWritten) {
  Bench bench;
  bench.cycles(4);
  bench.command_blocks("read_text_file", 5s);
  bench.cycles(10);
  EXPECT_TRUE(bench.page.heard.empty());
  const auto lines = pause_lines(bench.pauses);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NEAR(lines[0]["seconds"].get<double>(), 5.0, 0.6);
  EXPECT_EQ(lines[0]["system"], false);
}

TEST(StallWatchdog, ThreeSecondsAreNoStall) {
  Bench bench;
  bench.cycles(4);
  // The longest silence judged is exactly 3.0 s, from 1001.5 to 1004.5 s, and the limit must be
  // exceeded. At 1005 s the ping is answered.
  bench.command_blocks("list_dir", 3s);
  bench.cycles(10);
  EXPECT_EQ(bench.pauses.text(), "");
}

TEST(StallWatchdog, TheMachineAsleepIsAPauseOfTheSystemAndNotTold) {
  Bench bench;
  bench.cycles(4);
  // An hour passes within one cycle's sleep: the laptop slept.
  bench.watchdog.cycle([&](std::chrono::nanoseconds d) { bench.loop.pass(d + 3600s); });
  bench.cycles(10);
  EXPECT_TRUE(bench.page.heard.empty());
  const auto lines = pause_lines(bench.pauses);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]["system"], true);
  EXPECT_EQ(lines[0]["during"], nullptr);
  EXPECT_GT(lines[0]["seconds"].get<double>(), 3600.0);
  // The held-up cycle refreshed the record at once.
  std::ifstream in(bench.folder.path() / "running");
  const Json record = Json::parse(in);
  // The ten cycles since the held-up one took 5 s, so `alive` must be the time at which that cycle
  // woke.
  EXPECT_EQ(record["alive"], bench.clock.unix_seconds() - 5);
}

TEST(StallWatchdog, AfterASystemPauseTheNextStallIsToldAgain) {
  Bench bench;
  bench.watchdog.cycle([&](std::chrono::nanoseconds d) { bench.loop.pass(d + 3600s); });
  // The first of these cycles closes the system pause and clears its mark; without that the next
  // stall would not be told.
  bench.cycles(4);
  bench.command_blocks("export_pdf", 22s);
  bench.cycles(4);
  ASSERT_EQ(bench.page.heard.size(), 1u);
  EXPECT_EQ(Json::parse(bench.page.heard[0].second)["during"], "export_pdf");
  const auto lines = pause_lines(bench.pauses);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1]["system"], false);
}

TEST(StallWatchdog, RefreshesTheRecordEveryFiveMinutes) {
  Bench bench;
  // The 600th cycle reaches exactly 300 s, which is enough; one cycle fewer would leave `alive` at
  // its starting value.
  bench.cycles(600);  // 300 s at two cycles a second
  std::ifstream in(bench.folder.path() / "running");
  EXPECT_EQ(Json::parse(in)["alive"], 1765000000 + 300);
}

}  // namespace
}  // namespace tessarel
