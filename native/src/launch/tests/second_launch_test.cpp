/*
 * Checks how handle_second_launch treats a later launch's arguments and working folder, with a
 * recording fake in place of real windows. Each test makes one call against documents in a scratch
 * folder, then compares the order of window calls and the lists sent or queued. An existing window
 * is raised, after an event if there is something to tell; with the window gone, the documents
 * queue in AppState and it is rebuilt.
 */
#include "launch/second_launch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <string>
#include <vector>

namespace tessarel {
namespace {

namespace fs = std::filesystem;

// `events` and `missing` grow together, so the same index in both belongs to the same launch.
struct FakeWindows final : LaunchWindows {
  bool exists = true;
  std::vector<std::string> calls;
  std::vector<std::vector<std::string>> events;
  std::vector<std::vector<std::string>> missing;
  bool main_window_exists() override { return exists; }
  void send_open_files(const LaunchDocuments& launch) override {
    calls.push_back("event");
    events.push_back(launch.documents);
    missing.push_back(launch.missing);
  }
  void raise_main_window() override { calls.push_back("raise"); }
  void rebuild_main_window() override { calls.push_back("rebuild"); }
};

class SecondLaunch : public ::testing::Test {
protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's folder.
    dir_ = fs::canonical(fs::temp_directory_path()) / ("tessarel-second-" + std::to_string(::getpid()));
    // This document is a folder, unlike the others, so directories are covered too.
    fs::create_directories(dir_ / "Thesis.tsrlbook");
    for (const char* name : {"a.tsrl", "b.LYX", "notes.txt"}) std::ofstream(dir_ / name) << "x";
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string at(const char* name) const { return (dir_ / name).string(); }

  fs::path dir_;
  AppState state;
  FakeWindows windows;
};

TEST_F(SecondLaunch, OpenWindowGetsOneEventWithTheDocumentsInOrderThenIsRaised) {
  // Queued beforehand to show that an open window's documents leave the queue untouched.
  state.launch_files = {"/queued.tsrl"};
  const std::vector<std::string> args{"/usr/bin/tessarel", at("b.LYX"), at("notes.txt"), at("a.tsrl"),
                                      at("missing.tsrl")};
  handle_second_launch(windows, state, args, "/");
  EXPECT_EQ(windows.calls, (std::vector<std::string>{"event", "raise"}));
  ASSERT_EQ(windows.events.size(), 1u);
  // Argument order is kept, not sorted; the upper-case extension counts, and notes.txt appears in
  // neither list.
  EXPECT_EQ(windows.events[0], (std::vector<std::string>{at("b.LYX"), at("a.tsrl")}));
  EXPECT_EQ(windows.missing[0], std::vector<std::string>{at("missing.tsrl")});
  EXPECT_EQ(state.launch_files, std::vector<std::string>{"/queued.tsrl"});
}

TEST_F(SecondLaunch, OnlyAMissingFileStillTellsTheWindow) {
  handle_second_launch(windows, state, std::vector<std::string>{"tessarel", "gone.tsrl"}, dir_.string());
  EXPECT_EQ(windows.calls, (std::vector<std::string>{"event", "raise"}));
  // The inner braces stand for one event with an empty document list, not for no events.
  EXPECT_EQ(windows.events, std::vector<std::vector<std::string>>{{}});
  EXPECT_EQ(windows.missing, std::vector<std::vector<std::string>>{{at("gone.tsrl")}});
}

TEST_F(SecondLaunch, NoDocumentsSendsNoEventButStillRaises) {
  // notes.txt exists but is no document, so there is nothing to open or report.
  handle_second_launch(windows, state, std::vector<std::string>{"/usr/bin/tessarel", at("notes.txt")}, "/");
  EXPECT_EQ(windows.calls, std::vector<std::string>{"raise"});
}

TEST_F(SecondLaunch, RelativeNamesAreReadInTheLaterLaunchsFolder) {
  handle_second_launch(windows, state, std::vector<std::string>{"tessarel", "a.tsrl", "Thesis.tsrlbook"},
                       dir_.string());
  ASSERT_EQ(windows.events.size(), 1u);
  EXPECT_EQ(windows.events[0], (std::vector<std::string>{at("a.tsrl"), at("Thesis.tsrlbook")}));
}

TEST_F(SecondLaunch, WithTheWindowGoneDocumentsQueueBehindTheFirstLaunchsAndTheWindowIsRebuilt) {
  windows.exists = false;
  state.launch_files = {"/first-launch.tsrl"};
  state.launch_missing = {"/first-missing.tsrl"};
  handle_second_launch(windows, state,
                       std::vector<std::string>{"tessarel", at("a.tsrl"), at("notes.txt"), at("gone.lyx")}, "/");
  EXPECT_EQ(windows.calls, std::vector<std::string>{"rebuild"});
  // The earlier entry stays in front and the new one is appended.
  EXPECT_EQ(state.launch_files, (std::vector<std::string>{"/first-launch.tsrl", at("a.tsrl")}));
  EXPECT_EQ(state.launch_missing, (std::vector<std::string>{"/first-missing.tsrl", at("gone.lyx")}));
}

}  // namespace
}  // namespace tessarel
