// The folder of the user's own fonts, over real temporary folders.

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "files/tests/temp_folder.h"
#include "fonts/fonts_folder.h"

namespace tessarel::testing {
namespace {

namespace fs = std::filesystem;

TEST(FontsFolder, ListsFontFilesOnlyByTheirExtensionInAnyCase) {
  // Each name tries one rule: "b.ttc" has an extension that is not accepted, "ttf" has no dot, and
  // "sub/g.ttf" lies a level too deep. The content "x" is no font, which shows that only names
  // count.
  TempFolder data;
  for (const char* name : {"A.TTF", "b.ttc", "c.woff2", "d.otf", "e.Woff", "f.txt", "ttf", "sub/g.ttf"})
    data.write(std::string("fonts/") + name, "x");
  fs::create_directories(data / "fonts" / "folder.ttf");
  auto listed = added_font_files(data.path());
  ASSERT_TRUE(listed) << listed.failure().message;
  const fs::path dir = data / "fonts";
  // Byte order puts the capital "A" before the small letters.
  const std::vector<std::string> expected = {(dir / "A.TTF").string(), (dir / "c.woff2").string(),
                                             (dir / "d.otf").string(), (dir / "e.Woff").string()};
  EXPECT_EQ(listed.value(), expected);
}

// Two parents are missing as well, so this covers every level that is created, not just the last.
TEST(FontsFolder, AMissingFolderIsMadePrivate) {
  TempFolder home;
  const fs::path data = home / "share" / "tessarel";
  auto dir = fonts_folder(data);
  ASSERT_TRUE(dir) << dir.failure().message;
  EXPECT_EQ(dir.value(), data / "fonts");
  for (const fs::path& made : {home / "share", data, data / "fonts"}) {
    struct stat info{};
    ASSERT_EQ(::stat(made.c_str(), &info), 0) << made;
    // The mask drops the file type bits that st_mode also carries.
    EXPECT_EQ(info.st_mode & 0777, 0700u) << made;
  }
  // A second call meets the folders it made before and must accept them.
  auto listed = added_font_files(data);
  ASSERT_TRUE(listed);
  EXPECT_TRUE(listed.value().empty());
}

TEST(FontsFolder, FailuresAreTheSystemsReason) {
  TempFolder home;
  // Making "data" answers EEXIST and is passed over; making "data/fonts" beneath a plain file then
  // fails with ENOTDIR, which is error 20 on Linux.
  const auto file = home.write("data", "a file where the data folder should be");
  struct Case {
    std::optional<fs::path> data;
    std::string message;
  };
  const std::vector<Case> cases = {
      {file, "The fonts folder could not be made: Not a directory (os error 20)"},
      {std::nullopt, "There is nowhere to keep fonts: no per-user data folder could be found."},
  };
  for (const Case& c : cases) {
    auto dir = fonts_folder(c.data);
    ASSERT_FALSE(dir);
    EXPECT_EQ(dir.failure().message, c.message);
    // The listing must give the very same message, with no prefix of its own.
    auto listed = added_font_files(c.data);
    ASSERT_FALSE(listed);
    EXPECT_EQ(listed.failure().message, c.message);
  }
}

}  // namespace
}  // namespace tessarel::testing
