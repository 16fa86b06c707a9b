/*
 * Follows the file "running" through the life of a run: written at start, rewritten by heartbeats
 * and session-end marks, taken away and put back, and finally judged by the next start. The clock
 * stands still unless a test sets it, so whole files can be compared as text. The table of
 * previous runs checks which leftovers count as an unclean end.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "stall/run_record.h"
#include "stand_ins.h"

namespace tessarel {
namespace {

using namespace tessarel::testing;
namespace fs = std::filesystem;

std::string read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void write(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// The machine booted 1 000 s ago, at Unix time 1 765 000 000.
constexpr std::int64_t kNow = 1765001000;
constexpr std::int64_t kBoot = 1765000000;

TEST(RunRecord, IsWrittenAtStartInItsExactForm) {
  TempFolder folder;
  StandInClock clock(1000s, kNow);
  RunRecord record;
  record.start(folder.path() / "data", "1.7.0", clock);
  EXPECT_EQ(read(folder.path() / "data" / "running"), R"({"version":"1.7.0","started":1765001000,"alive":1765001000})");
  // A version that is not valid UTF-8 becomes an empty string, so the record stays valid JSON.
  EXPECT_EQ(fresh_run_record("\xff", 5), R"({"version":"","started":5,"alive":5})");
}

TEST(RunRecord, HeartbeatAndSessionEndRewriteItsMembers) {
  TempFolder folder;
  StandInClock clock(1000s, kNow);
  RunRecord record;
  record.start(folder.path(), "1.7.0", clock);
  // 300 s after the start, so `alive` moves from 1765001000 to 1765001300 while `started` stays.
  clock.set(1300s);
  record.heartbeat(clock);
  record.mark_session_end(true);
  EXPECT_EQ(read(folder.path() / "running"),
            R"({"version":"1.7.0","started":1765001000,"alive":1765001300,"system":true})");
  // Cancelling keeps the member and sets it to false; it does not remove it.
  record.mark_session_end(false);
  EXPECT_EQ(read(folder.path() / "running"),
            R"({"version":"1.7.0","started":1765001000,"alive":1765001300,"system":false})");
  // Nothing left behind beside it.
  EXPECT_FALSE(fs::exists(folder.path() / "running.part"));
}

TEST(RunRecord, TakenAwayAndPutBackAroundAnInstall) {
  TempFolder folder;
  StandInClock clock(1000s, kNow);
  RunRecord record;
  record.start(folder.path(), "1.7.0", clock);
  // take() hands back the record's text and removes the file; restore() must write the same bytes
  // again.
  const auto taken = record.take();
  ASSERT_TRUE(taken);
  EXPECT_FALSE(fs::exists(folder.path() / "running"));
  record.restore(taken);
  EXPECT_EQ(read(folder.path() / "running"), *taken);
  record.remove();
  EXPECT_FALSE(fs::exists(folder.path() / "running"));
  // Without a record the heartbeat does not make one.
  record.heartbeat(clock);
  EXPECT_FALSE(fs::exists(folder.path() / "running"));
}

// `left` is the text found in "running" at the start; `reported` says whether that start must hand
// it on as an unclean end.
struct PreviousRun {
  const char* name;
  std::string left;
  bool reported;
};

// Cases print by name, not as raw bytes.
void PrintTo(const PreviousRun& c, std::ostream* out) { *out << c.name; }

// A record last alive at `t`, from a run that began 50 s earlier.
std::string alive_at(std::int64_t t) {
  return R"({"version":"1.7.0","started":)" + std::to_string(t - 50) + R"(,"alive":)" + std::to_string(t) + "}";
}

class PreviousRunTest : public ::testing::TestWithParam<PreviousRun> {};

TEST_P(PreviousRunTest, IsReportedOnceWhenItDidNotEndCleanly) {
  const PreviousRun& c = GetParam();
  TempFolder folder;
  write(folder.path() / "running", c.left);
  StandInClock clock(1000s, kNow);
  RunRecord record;
  record.start(folder.path(), "1.7.0", clock);
  if (c.reported) {
    EXPECT_EQ(record.take_previous_run(), c.left);
  }
  // For a reported case this is the second call, which shows that the first one used the report
  // up.
  EXPECT_EQ(record.take_previous_run(), std::nullopt);
  // This run's record replaced it either way.
  EXPECT_EQ(read(folder.path() / "running"), fresh_run_record("1.7.0", kNow));
}

// A run last alive at most 900 s before boot is taken to have ended with the machine: kBoot - 900
// is quiet, kBoot - 901 is reported. One alive after boot ended while the machine ran on, so it is
// reported. `started` stands in only when `alive` is missing; an `alive` that is not a number is
// reported although its `started` is just 50 s before boot. `system` true silences a record
// however old it is, while false leaves the times to decide.
INSTANTIATE_TEST_SUITE_P(
    Cases, PreviousRunTest,
    ::testing::Values(
        PreviousRun{"AliveShortlyBeforeBoot", alive_at(kBoot - 100), false},
        PreviousRun{"AliveLongBeforeBoot", alive_at(kBoot - 2000), true},
        PreviousRun{"AliveAtTheLimit", alive_at(kBoot - 900), false},
        PreviousRun{"AliveJustPastTheLimit", alive_at(kBoot - 901), true},
        PreviousRun{"AliveInThisBoot", alive_at(kBoot + 10), true},
        PreviousRun{"StartedOnlyBeforeBoot", R"({"version":"1.7.0","started":1764999950})", false},
        PreviousRun{"AliveNotANumber", R"({"started":1764999950,"alive":"soon"})", true},
        PreviousRun{"EndedWithTheSession", R"({"version":"1.7.0","started":1,"alive":2,"system":true})", false},
        PreviousRun{"SessionEndCancelled", R"({"version":"1.7.0","started":1,"alive":2,"system":false})", true},
        PreviousRun{"NotJson", "{\"version\":\"1.7", true}),
    [](const ::testing::TestParamInfo<PreviousRun>& info) { return std::string(info.param.name); });

TEST(RunRecord, NoPreviousRunMeansNothingToReport) {
  TempFolder folder;
  StandInClock clock(1000s, kNow);
  RunRecord record;
  record.start(folder.path(), "1.7.0", clock);
  EXPECT_EQ(record.take_previous_run(), std::nullopt);
}

}  // namespace
}  // namespace tessarel
