// The sandbox with the real bubblewrap the setup installs: what a confined
// program can see and keep, and that a sandbox that cannot start refuses
// the run instead of running it unconfined.

#include "process/confinement.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <thread>

#include "process/tests/scratch_folder.h"
#include "process/tests/stand_in_sandbox.h"

namespace tessarel {
namespace {

using namespace std::chrono_literals;
using testing::read_file;
using testing::ScratchFolder;

constexpr const char* kCanary = "CANARY 7e3a91 private words";
constexpr const char* kPurpose = "the test cannot go on";

/// A scratch folder with a work folder in it, a canary file beside the work
/// folder and a home folder holding another; the editor's `HOME` points
/// there while the test runs.
class Sandboxed : public ::testing::Test {
protected:
  void SetUp() override {
    Result<Confinement> found = system_confinement(kPurpose);
    ASSERT_TRUE(found.ok()) << "run scripts/setup: " << found.error();
    sandbox.emplace(found.value());
    std::filesystem::create_directories(work());
    scratch.write("canary.txt", kCanary);
    scratch.write("home/notes.txt", kCanary);
    if (const char* home = std::getenv("HOME")) saved_home = home;
    ::setenv("HOME", (scratch.path() / "home").c_str(), 1);
    ::setenv("TESSAREL_EDITOR_ONLY", kCanary, 1);
  }
  void TearDown() override {
    if (saved_home)
      ::setenv("HOME", saved_home->c_str(), 1);
    else
      ::unsetenv("HOME");
    ::unsetenv("TESSAREL_EDITOR_ONLY");
  }

  std::filesystem::path work() const { return scratch.path() / "work"; }

  ConfinedView view() const {
    ConfinedView result;
    result.work_folder = work();
    result.environment = {{"GIVEN", "given value"}};
    result.purpose = kPurpose;
    return result;
  }

  Result<RunOutput> shell(const std::string& script, RunOptions options = {}) const {
    const std::vector<std::string> arguments{"-c", script};
    return sandbox->run("/bin/sh", arguments, view(), options);
  }

  ScratchFolder scratch;
  std::optional<Confinement> sandbox;
  std::optional<std::string> saved_home;
};

struct SeenCase {
  const char* label;
  const char* script;  // "{work}" and "{scratch}" stand for the folders
  const char* expected;
};

void PrintTo(const SeenCase& c, std::ostream* os) { *os << c.label; }

std::string with_folders(std::string text, const std::filesystem::path& work, const std::filesystem::path& scratch) {
  for (auto [mark, value] : {std::pair{"{work}", work.string()}, std::pair{"{scratch}", scratch.string()}})
    for (std::size_t at; (at = text.find(mark)) != std::string::npos;) text.replace(at, std::string(mark).size(), value);
  return text;
}

class WhatItSees : public Sandboxed, public ::testing::WithParamInterface<SeenCase> {};

TEST_P(WhatItSees, OnlyTheSystemAndItsWorkFolder) {
  const SeenCase& c = GetParam();
  Result<RunOutput> run = shell(with_folders(c.script, work(), scratch.path()));
  ASSERT_TRUE(run.ok()) << run.error();
  EXPECT_EQ(run.value().standard_output, with_folders(c.expected, work(), scratch.path()))
      << run.value().standard_error;
  EXPECT_EQ(run.value().standard_output.find(kCanary), std::string::npos);
  EXPECT_EQ(run.value().standard_error.find(kCanary), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, WhatItSees,
    ::testing::Values(
        SeenCase{"its working folder is the work folder", "pwd", "{work}\n"},
        SeenCase{"HOME and TMPDIR are the work folder", "echo \"$HOME|$TMPDIR\"", "{work}|{work}\n"},
        SeenCase{"the environment is the minimal one and the given variables",
                 "env | sort | grep -v '^PWD=\\|^SHLVL=\\|^_='",
                 "GIVEN=given value\nHOME={work}\nLANG=C.UTF-8\nPATH=/usr/bin:/bin\nTMPDIR={work}\n"},
        SeenCase{"a file beside the work folder is not there",
                 "cat '{scratch}/canary.txt' 2>/dev/null || echo missing", "missing\n"},
        SeenCase{"the editor's home is not there",
                 "cat '{scratch}/home/notes.txt' 2>/dev/null || echo missing; ls /root 2>/dev/null | wc -l",
                 "missing\n0\n"},
        SeenCase{"the rest of the temporary folder is not there", "ls '{scratch}'", "work\n"},
        SeenCase{"the system's programs are there, read-only",
                 "test -x /usr/bin/env && echo runs; touch /usr/x 2>/dev/null || echo read-only", "runs\nread-only\n"},
        SeenCase{"the user list is not there", "test -e /etc/passwd || echo none", "none\n"},
        SeenCase{"there is no network but the loopback", "tail -n +3 /proc/net/dev | cut -d: -f1 | tr -d ' '",
                 "lo\n"}),
    [](const auto& info) { return testing::test_name(info.param.label); });

TEST_F(Sandboxed, WhatItWritesStaysInTheWorkFolder) {
  Result<RunOutput> run = shell("echo kept > made.txt; echo lost > /tmp/elsewhere.txt 2>/dev/null; echo done");
  ASSERT_TRUE(run.ok()) << run.error();
  EXPECT_EQ(run.value().standard_output, "done\n");
  EXPECT_EQ(read_file(work() / "made.txt"), "kept\n");
  EXPECT_FALSE(std::filesystem::exists("/tmp/elsewhere.txt"));
}

bool a_process_names(std::string_view word) {
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    std::string command = read_file(entry.path() / "cmdline");
    if (command.find(word) != std::string::npos) return true;
  }
  return false;
}

// XeTeX starts its driver through a shell; whatever the program leaves
// running behind it ends with the run, in the sandbox's own process space.
TEST_F(Sandboxed, WhatTheProgramLeavesRunningEndsWithIt) {
  Result<RunOutput> run = shell("setsid sleep 987.125 & echo started");
  ASSERT_TRUE(run.ok()) << run.error();
  EXPECT_EQ(run.value().standard_output, "started\n");
  bool gone = false;
  for (int i = 0; i < 200 && !gone; ++i) {
    gone = !a_process_names("987.125");
    if (!gone) std::this_thread::sleep_for(10ms);
  }
  EXPECT_TRUE(gone);
}

TEST_F(Sandboxed, ExitCodeAndOutputsComeThrough) {
  Result<RunOutput> run = shell("echo out; echo err >&2; exit 3");
  ASSERT_TRUE(run.ok()) << run.error();
  EXPECT_EQ(run.value().exit_code, 3u);
  EXPECT_EQ(run.value().standard_output, "out\n");
  EXPECT_EQ(run.value().standard_error, "err\n");
}

TEST_F(Sandboxed, AProgramThatCannotStartInsideIsNamed) {
  const std::vector<std::string> none;
  Result<RunOutput> run = sandbox->run("/no/such/program", none, view());
  ASSERT_FALSE(run.ok());
  EXPECT_EQ(run.error(), "Could not run /no/such/program: No such file or directory");
  EXPECT_EQ(run.failure().code, ErrorCode::program_missing);
  EXPECT_EQ(run.failure().program, "program");
  RunOptions named;
  named.named_program = "Such";
  Result<RunOutput> again = sandbox->run("/no/such/program", none, view(), named);
  ASSERT_FALSE(again.ok());
  EXPECT_EQ(again.error(), "Could not run Such: No such file or directory");
}

TEST_F(Sandboxed, TheTimeLimitNamesTheProgramNotTheSandbox) {
  RunOptions options;
  options.time_limit = 500ms;
  Result<RunOutput> run = shell("while :; do sleep 1; done", options);
  ASSERT_FALSE(run.ok());
  EXPECT_EQ(run.error(), "/bin/sh was stopped because it ran longer than 0.5 seconds.");
}

// A sandbox that cannot be made must never mean a run without one.
TEST_F(Sandboxed, ASandboxThatCannotStartRefusesAndRunsNothing) {
  const std::filesystem::path marker = scratch.path() / "ran";
  const std::vector<std::string> arguments{"-c", "touch '" + marker.string() + "'"};
  struct Case {
    const char* label;
    Confinement sandbox;
    std::string expected;
  } cases[] = {
      {"no user namespaces", testing::failing_sandbox(scratch),
       "Outside programs run here only inside a sandbox, and the sandbox could not be started (No permissions to "
       "create a new namespace, likely because the kernel does not allow non-privileged user namespaces.), so the "
       "test cannot go on."},
      {"a sandbox program that cannot be run", Confinement(scratch.path() / "no such bwrap"),
       "Outside programs run here only inside a sandbox, and the sandbox could not be started (No such file or "
       "directory), so the test cannot go on."},
      {"a sandbox that ends without a word", Confinement(scratch.script("silent/bwrap", "exit 1")),
       "Outside programs run here only inside a sandbox, and the sandbox could not be started (it ended with exit "
       "code 1), so the test cannot go on."},
  };
  for (const Case& c : cases) {
    Result<RunOutput> run = c.sandbox.run("/bin/sh", arguments, view());
    ASSERT_FALSE(run.ok()) << c.label;
    EXPECT_EQ(run.error(), c.expected) << c.label;
    EXPECT_FALSE(std::filesystem::exists(marker)) << c.label;
  }
}

// Whatever a confined program writes, its work folder stays under the cap:
// one file is held to it by the system, and many files together stop the
// run as soon as they pass it. Either way the run ends with the sentence,
// even when the program itself would have ended well.
TEST_F(Sandboxed, AWorkFolderThatGrowsPastItsCapStopsTheRun) {
  struct Case {
    const char* label;
    const char* script;
  } cases[] = {
      {"one file past the cap, its writer told nothing", "head -c 3000000 /dev/zero > big 2>/dev/null; exit 0"},
      {"one file written without end", "cat /dev/zero > big"},
      {"ever new small files", "i=0; while :; do head -c 100000 /dev/zero > f$i; i=$((i+1)); done"},
  };
  for (const Case& c : cases) {
    ConfinedView limited = view();
    limited.work_limit = std::uint64_t{1} << 20;
    limited.work_name = "picture";
    const std::vector<std::string> arguments{"-c", c.script};
    RunOptions options;
    options.time_limit = 20s;
    Result<RunOutput> run = sandbox->run("/bin/sh", arguments, limited, options);
    ASSERT_FALSE(run.ok()) << c.label;
    EXPECT_EQ(run.error(), "The work of this picture grew past 1 MiB, so it was stopped.") << c.label;
    std::uint64_t largest = 0;
    for (const auto& entry : std::filesystem::directory_iterator(work()))
      largest = std::max<std::uint64_t>(largest, std::filesystem::file_size(entry.path()));
    EXPECT_LE(largest, std::uint64_t{1} << 20) << c.label;
    std::filesystem::remove_all(work());
    std::filesystem::create_directories(work());
  }
  // A run that writes under the cap is not stopped.
  ConfinedView limited = view();
  limited.work_limit = std::uint64_t{1} << 20;
  Result<RunOutput> small = sandbox->run("/bin/sh", std::vector<std::string>{"-c", "head -c 500000 /dev/zero > f; echo done"},
                                         limited, {});
  ASSERT_TRUE(small.ok()) << small.error();
  EXPECT_EQ(small.value().standard_output, "done\n");
}

// However a run is stopped, it answers only once nothing it started is
// left: its caller removes the work folder next, and a writer still alive
// in the sandbox would fill it again behind the removal.
TEST_F(Sandboxed, AStoppedRunAnswersOnlyWhenNothingOfItIsLeft) {
  // Many writers, so that some are still running when the stop comes; each
  // makes its few files again and again.
  const std::string writers =
      "i=0; while [ $i -lt 24 ]; do (n=0; while :; do echo x > w$i-$((n % 8)); n=$((n+1)); done) & i=$((i+1)); done; "
      "wait";
  struct Case {
    const char* label;
    std::function<RunOptions()> options;
    std::uint64_t work_limit;
  } cases[] = {
      {"stopped by its watch",
       [] {
         RunOptions options;
         options.time_limit = 20s;
         options.watch_interval = 20ms;
         auto asked = std::make_shared<int>(0);
         options.watch = [asked]() -> std::optional<std::string> {
           if (++*asked < 10) return std::nullopt;
           return std::string("The export was cancelled.");
         };
         return options;
       },
       std::uint64_t{512} << 20},
      {"stopped at its time limit",
       [] {
         RunOptions options;
         options.time_limit = 300ms;
         return options;
       },
       std::uint64_t{512} << 20},
      {"stopped at its cap",
       [] {
         RunOptions options;
         options.time_limit = 20s;
         options.watch_interval = 20ms;
         return options;
       },
       std::uint64_t{256} << 10},
  };
  for (const Case& c : cases) {
    for (int round = 0; round < 3; ++round) {
      ConfinedView limited = view();
      limited.work_limit = c.work_limit;
      const std::vector<std::string> arguments{"-c", writers};
      Result<RunOutput> run = sandbox->run("/bin/sh", arguments, limited, c.options());
      ASSERT_FALSE(run.ok()) << c.label;
      std::error_code error;
      std::filesystem::remove_all(work(), error);
      EXPECT_FALSE(error) << c.label << ": " << error.message();
      std::this_thread::sleep_for(50ms);
      EXPECT_FALSE(std::filesystem::exists(work())) << c.label << ": the run wrote after it answered";
      std::filesystem::remove_all(work(), error);
      std::filesystem::create_directories(work());
    }
  }
}

TEST(WorkLimitSentence, NamesTheWorkAndTheCap) {
  EXPECT_EQ(work_limit_sentence("picture", std::uint64_t{512} << 20),
            "The work of this picture grew past 512 MiB, so it was stopped.");
  EXPECT_EQ(work_limit_sentence("export", std::uint64_t{512} << 20),
            "The work of this export grew past 512 MiB, so it was stopped.");
  EXPECT_EQ(work_limit_sentence("export", 64 * 1024), "The work of this export grew past 64 KiB, so it was stopped.");
  EXPECT_EQ(work_limit_sentence("run", 1000), "The work of this run grew past 1000 bytes, so it was stopped.");
}

// A watch that answers a sentence (the user cancelled) ends the run and
// everything it started at once: when it answers, nothing of it is left.
TEST_F(Sandboxed, AWatchThatAnswersASentenceStopsTheRunAtOnce) {
  int asked = 0;
  RunOptions options;
  options.time_limit = 20s;
  options.watch_interval = 20ms;
  options.watch = [&]() -> std::optional<std::string> {
    if (++asked < 5) return std::nullopt;
    return std::string("The export was cancelled.");
  };
  // The length names this run alone: other runs of this test may be going
  // on, and an earlier run's process number may have been handed out again.
  const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
  const std::string marker = "654." + std::to_string(::getpid()) + std::to_string(now % 1'000'000);
  Result<RunOutput> run = shell("sleep " + marker + " & sleep " + marker, options);
  ASSERT_FALSE(run.ok());
  EXPECT_EQ(run.error(), "The export was cancelled.");
  // A process may end while its command line is read: what cannot be read
  // counts as gone.
  auto still_there = [&] {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
      std::ifstream in(entry.path() / "cmdline", std::ios::binary);
      std::ostringstream command;
      try {
        command << in.rdbuf();
      } catch (const std::exception&) {
        continue;
      }
      if (command.str().find(marker) != std::string::npos) return true;
    }
    return false;
  };
  EXPECT_FALSE(still_there()) << "a process of the cancelled run is still there";
}

}  // namespace
}  // namespace tessarel
