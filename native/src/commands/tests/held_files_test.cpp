// The held-files list as an outside program reads it: its exact bytes, its
// folder made when missing, and each way writing it fails in one sentence.
#include "held_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "files/tests/temp_folder.h"

namespace tessarel {
namespace {

namespace fs = std::filesystem;

// Quotes and backslashes gain a backslash while Hebrew letters stay as plain UTF-8, so the outside
// reader gets the same bytes that name the file on disk.
TEST(HeldFilesJson, MembersInOrderWithPathsEscaped) {
  const std::vector<std::string> paths{"/home/u/a.tsrl", "/home/u/\"q\"\\ מאמר.tsrl"};
  EXPECT_EQ(held_files_json(42, 1700000000123, paths),
            R"({"pid":42,"at":1700000000123,"paths":["/home/u/a.tsrl","/home/u/\"q\"\\ מאמר.tsrl"]})");
  // A time before zero is written as 0, here -5, and an empty list still gives the paths member as
  // [].
  EXPECT_EQ(held_files_json(7, -5, {}), R"({"pid":7,"at":0,"paths":[]})");
}

TEST(HoldFiles, WritesTheListAndReplacesAnEarlierOne) {
  testing::TempFolder folder;
  const fs::path data = folder.path() / "tessarel";
  const std::vector<std::string> first{"/a.tsrl", "/b.tsrl"};
  // The folder `tessarel` does not exist yet, so this call has to make it before it can write.
  ASSERT_TRUE(hold_files(data, first, 9, 10));
  struct stat info{};
  ASSERT_EQ(::stat(data.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  EXPECT_EQ(testing::slurp(data / "held.json"), R"({"pid":9,"at":10,"paths":["/a.tsrl","/b.tsrl"]})");

  // An empty list is written over the old one; the file is not removed.
  ASSERT_TRUE(hold_files(data, std::vector<std::string>{}, 9, 11));
  EXPECT_EQ(testing::slurp(data / "held.json"), R"({"pid":9,"at":11,"paths":[]})");
  EXPECT_FALSE(fs::exists(data / "held.json.part"));
}

TEST(HoldFiles, EachFailureIsOneSentence) {
  testing::TempFolder folder;
  const std::vector<std::string> paths{"/a.tsrl"};

  auto nowhere = hold_files(std::nullopt, paths, 1, 1);
  ASSERT_FALSE(nowhere);
  EXPECT_EQ(nowhere.failure().message,
            "There is nowhere to say what is open: no per-user data folder could be found.");

  const fs::path blocker = folder.path() / "file";
  std::ofstream(blocker) << "x";
  // A folder cannot be made beneath a regular file, which Linux reports as error 20 (ENOTDIR).
  auto unmade = hold_files(blocker / "tessarel", paths, 1, 1);
  ASSERT_FALSE(unmade);
  EXPECT_EQ(unmade.failure().message, "The data folder could not be made: Not a directory (os error 20)");

  auto not_a_folder = hold_files(blocker, paths, 1, 1);
  ASSERT_FALSE(not_a_folder);
  EXPECT_EQ(not_a_folder.failure().message, "The data folder could not be made: Not a directory (os error 20)");
}

TEST(HoldFiles, AListThatCannotBeMovedIntoPlaceFailsAndLeavesNoPart) {
  testing::TempFolder folder;
  // A folder in the list's place, with something in it, cannot be replaced.
  fs::create_directories(folder.path() / "held.json" / "inside");
  const std::vector<std::string> paths{"/a.tsrl"};
  // The data folder exists here, so making it succeeds and the failure comes from putting
  // held.json in place.
  auto unwritten = hold_files(folder.path(), paths, 1, 1);
  ASSERT_FALSE(unwritten);
  // rfind with position 0 matches only at the start; the system's own reason after the prefix is
  // left open.
  EXPECT_EQ(unwritten.failure().message.rfind("Could not say what is open: ", 0), 0u) << unwritten.failure().message;
  EXPECT_TRUE(fs::is_directory(folder.path() / "held.json" / "inside"));
  EXPECT_FALSE(fs::exists(folder.path() / "held.json.part"));
}

}  // namespace
}  // namespace tessarel
