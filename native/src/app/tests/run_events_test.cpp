/*
 * Checks when an exit is held, what a quit signal writes to the run record and what the clean-up
 * deletes. A recording emitter takes the place of the windows, while the run record is a real file
 * in a temporary folder. The tests of the signal read that file back after each step, so they
 * check what the next start would find and not just the state in memory.
 */
#include "app/run_events.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "stall/clock.h"

namespace tessarel {
namespace {

namespace fs = std::filesystem;

// Keeps event and payload pairs in the order sent. A label fails the test at once, since the
// question must not go to a single window.
struct Events final : EventEmitter {
  std::vector<std::pair<std::string, std::string>> sent;
  bool emit(std::string_view event, std::string payload, std::optional<std::string> label) override {
    EXPECT_FALSE(label) << "meant for every window";
    sent.emplace_back(std::string(event), std::move(payload));
    return true;
  }
};

TEST(ExitRequest, HeldOnlyWhileWorkIsUnsavedAndAWindowShowsIt) {
  struct Case {
    const char* name;
    bool unsaved;
    bool window;
    bool allowed;
  };
  const Case cases[] = {
      {"unsaved work in an open window", true, true, false},
      {"unsaved work but no window left", true, false, true},
      {"nothing unsaved, window open", false, true, true},
      {"nothing unsaved, no window", false, false, true},
  };
  for (const Case& c : cases) {
    AppState state;
    state.unsaved = c.unsaved;
    Events events;
    EXPECT_EQ(exit_allowed(state, c.window, events), c.allowed) << c.name;
    // The whole list is compared, so a held exit must send exactly one event and an allowed one
    // must send none.
    const std::vector<std::pair<std::string, std::string>> expected =
        c.allowed ? std::vector<std::pair<std::string, std::string>>{}
                  : std::vector<std::pair<std::string, std::string>>{{"tessarel-quit-requested", "null"}};
    EXPECT_EQ(events.sent, expected) << c.name;
  }
}

TEST(ExitRequest, UnsavedClearedByThePageLetsTheExitGo) {
  AppState state;
  Events events;
  state.unsaved = true;
  EXPECT_FALSE(exit_allowed(state, true, events));
  state.unsaved = false;  // set_unsaved false
  EXPECT_TRUE(exit_allowed(state, true, events));
  // The one event comes from the held request; the allowed one after it adds nothing.
  EXPECT_EQ(events.sent.size(), 1u);
}

class ExitCleanUp : public testing::Test {
protected:
  void SetUp() override {
    char pattern[] = "/tmp/tessarel-exit-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(ExitCleanUp, RemovesHeldFilesAndTheRunRecordAndNothingElse) {
  AppState state;
  state.data_dir = dir_;
  const SystemClock clock;
  state.run_record.start(dir_, "1.0.0", clock);
  std::ofstream(dir_ / "held.json") << R"({"pid":1,"at":0,"paths":[]})";
  std::ofstream(dir_ / "pauses.jsonl") << "{}\n";
  // Shows that start made the file; without this, the check that it is gone could pass for a
  // record never written.
  ASSERT_TRUE(fs::exists(dir_ / "running"));
  exit_clean_up(state);
  EXPECT_FALSE(fs::exists(dir_ / "held.json"));
  EXPECT_FALSE(fs::exists(dir_ / "running"));
  EXPECT_TRUE(fs::exists(dir_ / "pauses.jsonl"));
}

TEST_F(ExitCleanUp, MissingFilesAndAnUnresolvedFolderAreNoFailure) {
  // The run record is never started here, so its removal too has to cope with having no file.
  AppState state;
  state.data_dir = dir_;
  exit_clean_up(state);  // nothing there: nothing to do
  AppState without_folder;
  exit_clean_up(without_folder);
  EXPECT_TRUE(fs::is_empty(dir_));
}

}  // namespace
}  // namespace tessarel

namespace tessarel {
namespace {

// Reads the mark from the record's text: empty when the key is absent, otherwise whether "true"
// follows it directly.
std::optional<bool> system_mark(const fs::path& record) {
  std::ifstream in(record);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto at = text.find("\"system\":");
  if (at == std::string::npos) return std::nullopt;
  // The key with its quotes and colon is 9 characters long, so at + 9 is where the value starts.
  return text.compare(at + 9, 4, "true") == 0;
}

TEST_F(ExitCleanUp, AQuitSignalMarksTheRecordAndAKeptWindowTakesTheMarkBack) {
  struct Case {
    const char* name;
    bool unsaved;
    bool allowed;
    std::optional<bool> after_kept;  // the mark once the page kept its window
  };
  const Case cases[] = {
      // Held at the question, then Cancel: the run goes on, not ending with the session.
      {"unsaved work", true, false, false},
      // Nothing to ask: the exit goes ahead, and nothing can take the mark back.
      {"nothing unsaved", false, true, true},
  };
  for (const Case& c : cases) {
    AppState state;
    state.unsaved = c.unsaved;
    const SystemClock clock;
    state.run_record.start(dir_, "1.0.0", clock);
    Events events;
    EXPECT_EQ(quit_signal(state, true, events), c.allowed) << c.name;
    // True in both rows, as the mark is made before the question is asked, even when the exit is
    // then held.
    EXPECT_EQ(system_mark(dir_ / "running"), std::optional<bool>(true)) << c.name;
    quit_kept(state);
    EXPECT_EQ(system_mark(dir_ / "running"), c.after_kept) << c.name;
    // Both rows use the same folder, so the record goes before the next row starts its own.
    state.run_record.remove();
  }
}

TEST_F(ExitCleanUp, AKeptWindowWithoutAQuitSignalLeavesTheRecordAlone) {
  AppState state;
  const SystemClock clock;
  state.run_record.start(dir_, "1.0.0", clock);
  quit_kept(state);
  // A started record has no "system" key until something marks it.
  EXPECT_EQ(system_mark(dir_ / "running"), std::nullopt);
  // A shutdown logind announced is not taken back by a window kept later.
  state.run_record.mark_session_end(true);
  // The mark was made directly and not through quit_signal, so no held signal is noted and
  // quit_kept does nothing.
  quit_kept(state);
  EXPECT_EQ(system_mark(dir_ / "running"), std::optional<bool>(true));
}

}  // namespace
}  // namespace tessarel
