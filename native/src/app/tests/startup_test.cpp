/*
 * Checks helpers that need little or no running program: cutting text to its last lines, finding
 * the data and cache folders, building the built-in context and reading version numbers. The
 * folder tests change environment variables of the whole process, so their fixture saves the old
 * values and puts them back. The context is built on a thread of its own, whose stack size and
 * whose way of failing are tested too.
 */
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "base/base64.h"
#include "app/built_in_context.h"
#include "app/data_folders.h"
#include "base/last_lines.h"

namespace tessarel {
namespace {

namespace fs = std::filesystem;

// A final line break ends the last line and does not start an empty one. So "a\n\nb\n" has the
// lines "a", "" and "b", and its last two give "\nb".
TEST(LastLines, KeepsTheLastLines) {
  struct Case {
    const char* text;
    std::size_t count;
    const char* expected;
  };
  const Case cases[] = {
      {"a\nb\nc\n", 2, "b\nc"},   {"a\r\nb\r\nc", 2, "b\nc"}, {"a\nb", 5, "a\nb"},
      {"", 3, ""},                {"a\n\nb\n", 2, "\nb"},     {"one", 0, ""},
      {"x\ry\n", 1, "x\ry"},      // a lone carriage return stays
  };
  for (const Case& c : cases) EXPECT_EQ(last_lines(c.text, c.count), c.expected) << c.text;
}

class Environment : public testing::Test {
protected:
  void SetUp() override {
    char pattern[] = "/tmp/tessarel-home-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    for (const char* v : {"HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
      if (const char* value = std::getenv(v)) saved_.emplace_back(v, value);
  }
  void TearDown() override {
    // Unset first, because a variable that had no value before the test has no saved entry to
    // overwrite it.
    unsetenv("XDG_DATA_HOME");
    unsetenv("XDG_CACHE_HOME");
    for (const auto& [k, v] : saved_) setenv(k.c_str(), v.c_str(), 1);
    fs::remove_all(root_);
  }
  fs::path root_;
  std::vector<std::pair<std::string, std::string>> saved_;
};

TEST_F(Environment, DataFolderFollowsXdgAndIsPrivate) {
  setenv("HOME", root_.c_str(), 1);
  setenv("XDG_DATA_HOME", (root_ / "data").c_str(), 1);
  auto dir = resolve_data_dir();
  ASSERT_TRUE(dir);
  EXPECT_EQ(*dir, root_ / "data" / "tessarel");
  struct stat st {};
  ASSERT_EQ(stat(dir->c_str(), &st), 0);
  // The mask drops the file type bits, which leaves the permissions: the owner alone may enter.
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  // Unset or relative: the home default.
  setenv("XDG_DATA_HOME", "relative/dir", 1);
  EXPECT_EQ(resolve_data_dir(), root_ / ".local/share/tessarel");
  unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(resolve_data_dir(), root_ / ".local/share/tessarel");
  EXPECT_EQ(resolve_cache_dir(), root_ / ".cache/tessarel");
  setenv("XDG_CACHE_HOME", (root_ / "c").c_str(), 1);
  EXPECT_EQ(resolve_cache_dir(), root_ / "c" / "tessarel");
}

TEST_F(Environment, NoDataFolderWithoutAHome) {
  unsetenv("XDG_DATA_HOME");
  // An empty HOME counts as none, and with XDG_DATA_HOME unset there is nowhere left to look.
  setenv("HOME", "", 1);
  EXPECT_FALSE(resolve_data_dir());
  // A place that cannot be made.
  std::ofstream(root_ / "file") << "x";
  // The folder would have to be made beneath a regular file, which the file system refuses.
  setenv("XDG_DATA_HOME", (root_ / "file").c_str(), 1);
  EXPECT_FALSE(resolve_data_dir());
}

TEST(BuiltInContext, HoldsTheMainWindowAndTheUpdateSettings) {
  std::size_t stack = 0;
  // The callback runs on the new thread, so it measures that thread's real stack. The size is read
  // here only after the context has come back.
  const BuiltInContext ctx = build_on_context_thread([&] {
    pthread_attr_t attr;
    pthread_getattr_np(pthread_self(), &attr);
    pthread_attr_getstacksize(&attr, &stack);
    pthread_attr_destroy(&attr);
    return build_context(nullptr, nullptr);
  });
  EXPECT_GE(stack, 8u * 1024 * 1024);
  // One window, the one the shell and the permissions know as "main", whose
  // page is a file of the embedded front end and which opens no smaller
  // than it may shrink to.
  ASSERT_EQ(ctx.windows.size(), 1u);
  const WindowConfig& w = ctx.windows[0];
  EXPECT_EQ(w.label, "main");
  EXPECT_EQ(w.page, "index.html");
  EXPECT_GE(w.width, w.min_width);
  EXPECT_GE(w.height, w.min_height);
  EXPECT_GT(w.min_width, 0);
  EXPECT_GT(w.min_height, 0);
  // The version the updater compares is the one the program reports.
  EXPECT_EQ(ctx.package.version, parse_semver(ctx.version));

  ASSERT_EQ(ctx.plugins.size(), 1u);
  const auto& updater = ctx.plugins.at("updater");
  ASSERT_EQ(updater.at("endpoints").size(), 2u);
  const std::string first = updater["endpoints"][0];
  const std::string second = updater["endpoints"][1];
  EXPECT_NE(first.find("/dl/check/{{target}}-{{arch}}.json"), std::string::npos);
  EXPECT_EQ(first.rfind("https://", 0), 0u);
  EXPECT_EQ(second.substr(second.size() - std::string("/dl/latest/latest.json").size()), "/dl/latest/latest.json");
  // With the same part before "/dl/", the second address shares the https start checked on the
  // first.
  EXPECT_EQ(first.substr(0, first.find("/dl/")), second.substr(0, second.find("/dl/")));
  // The updater's key is readable: Base64 of a minisign public key file.
  ASSERT_TRUE(updater.at("pubkey").is_string());
  auto key = base64_decode(updater["pubkey"].get<std::string>());
  ASSERT_TRUE(key) << key.error();
  EXPECT_EQ(key.value().rfind("untrusted comment: minisign public key: ", 0), 0u) << key.value();
  // Without a line break, npos + 1 wraps to 0 and key_line is the whole text, which the next check
  // then refuses.
  const std::string key_line = key.value().substr(key.value().find('\n') + 1);
  EXPECT_EQ(key_line.rfind("RW", 0), 0u) << key_line;
  EXPECT_EQ(updater.at("windows").at("installMode"), "passive");
}

TEST(ParseSemver, ReadsThreeNumbersAndNothingElse) {
  EXPECT_EQ(parse_semver("1.7.0"), (SemVer{1, 7, 0}));
  EXPECT_EQ(parse_semver("10.20.300"), (SemVer{10, 20, 300}));
  // Parts left out, a suffix, a prefix, empty text and a trailing space must all throw, so nothing
  // is trimmed or filled in.
  for (const char* bad : {"1.7", "1.7.0-beta", "v1.7.0", "", "1.7.0 "})
    EXPECT_THROW(parse_semver(bad), std::invalid_argument) << bad;
}

TEST(BuiltInContextDeathTest, AFailedBuildEndsWithCode101) {
  // The statement runs in a child process, so its exit ends that child and not the test program;
  // the text is matched against the child's stderr.
  EXPECT_EXIT(build_on_context_thread([]() -> BuiltInContext { throw std::runtime_error("broken"); }),
              testing::ExitedWithCode(101), "generated context failed during creation");
}

}  // namespace
}  // namespace tessarel
