#include "process/run_hidden.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <fstream>
#include <thread>

#include "process/tests/scratch_folder.h"

namespace tessarel {
namespace {

using namespace std::chrono_literals;
using testing::read_file;
using testing::ScratchFolder;

RunOptions limit(std::chrono::milliseconds time_limit) {
  RunOptions options;
  options.time_limit = time_limit;
  return options;
}

std::vector<std::string> split_at_nul(const std::string& text) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t at; (at = text.find('\0', start)) != std::string::npos; start = at + 1)
    parts.push_back(text.substr(start, at - start));
  return parts;
}

TEST(RunHidden, EachArgumentArrivesWholeInTheWorkingFolder) {
  ScratchFolder scratch;
  auto program = scratch.script("a folder with spaces/echo args", R"(pwd; printf '%s\0' "$@" >&2)");
  std::vector<std::string> arguments{"two words", "say \"hi\"", "line one\nline two", "", "$HOME",
                                     "'single'", "; rm -rf /", "*"};
  auto run = run_hidden(scratch.path(), program, arguments);
  ASSERT_TRUE(run.ok()) << run.error();
  EXPECT_EQ(run.value().exit_code, 0u);
  EXPECT_EQ(run.value().standard_output, scratch.path().string() + "\n");
  EXPECT_EQ(split_at_nul(run.value().standard_error), arguments);
}

TEST(RunHidden, ExitCodeAndOutputsOfAFailingChildAreAnswered) {
  ScratchFolder scratch;
  auto program = scratch.script("fails", "echo out; echo err >&2; exit 3");
  auto run = run_hidden(scratch.path(), program, {});
  ASSERT_TRUE(run.ok()) << run.error();
  EXPECT_EQ(run.value().exit_code, 3u);
  EXPECT_EQ(run.value().standard_output, "out\n");
  EXPECT_EQ(run.value().standard_error, "err\n");
}

TEST(RunHidden, StandardInputIsAtItsEndAtOnce) {
  ScratchFolder scratch;
  auto program = scratch.script("reads", "cat; echo read-done");
  auto run = run_hidden(scratch.path(), program, {}, limit(20s));
  ASSERT_TRUE(run.ok()) << run.error();
  EXPECT_EQ(run.value().standard_output, "read-done\n");
}

TEST(RunHidden, TheEnvironmentIsInheritedWithTheGivenVariablesOnTop) {
  ScratchFolder scratch;
  ::setenv("TESSAREL_INHERITED", "kept", 1);
  ::setenv("TESSAREL_REPLACED", "old", 1);
  auto program = scratch.script("env", R"(echo "$TESSAREL_INHERITED $TESSAREL_REPLACED $TESSAREL_ADDED")");
  RunOptions options;
  options.environment = {{"TESSAREL_REPLACED", "new"}, {"TESSAREL_ADDED", "added"}};
  auto run = run_hidden(scratch.path(), program, {}, options);
  ::unsetenv("TESSAREL_INHERITED");
  ::unsetenv("TESSAREL_REPLACED");
  ASSERT_TRUE(run.ok()) << run.error();
  EXPECT_EQ(run.value().standard_output, "kept new added\n");
}

// The child fills one pipe, then the other, then the first again: a reader
// that waits for either stream's end before reading the other stalls.
TEST(RunHidden, AMegabyteOnEachOutputInTurnsDoesNotStall) {
  ScratchFolder scratch;
  auto program = scratch.script(
      "loud", "head -c 1048576 /dev/zero | tr '\\0' e >&2\n"
              "head -c 1048576 /dev/zero | tr '\\0' o\n"
              "head -c 1048576 /dev/zero | tr '\\0' E >&2");
  RunOptions options = limit(30s);
  options.output_limit = 4 << 20;
  auto run = run_hidden(scratch.path(), program, {}, options);
  ASSERT_TRUE(run.ok()) << run.error();
  EXPECT_TRUE(run.value().standard_output == std::string(1 << 20, 'o'));
  EXPECT_TRUE(run.value().standard_error == std::string(1 << 20, 'e') + std::string(1 << 20, 'E'));
  EXPECT_EQ(run.value().standard_output_cut, 0u);
  EXPECT_EQ(run.value().standard_error_cut, 0u);
}

// A child that talks without end (a TeX `\message` loop) costs the editor
// no more than the limit: the end of each output is kept, and how much was
// left out before it is answered.
TEST(RunHidden, OutputPastTheLimitKeepsItsEnd) {
  ScratchFolder scratch;
  auto program = scratch.script(
      "talker", "head -c 20000000 /dev/zero | tr '\\0' x; echo '! the end'\n"
                "head -c 300000 /dev/zero | tr '\\0' y >&2; printf 'last words' >&2");
  RunOptions options = limit(30s);
  options.output_limit = 1000;
  auto run = run_hidden(scratch.path(), program, {}, options);
  ASSERT_TRUE(run.ok()) << run.error();
  const RunOutput& output = run.value();
  EXPECT_TRUE(output.standard_output == std::string(990, 'x') + "! the end\n") << output.standard_output.size();
  EXPECT_EQ(output.standard_output_cut, 20000000u + 10u - 1000u);
  EXPECT_TRUE(output.standard_error == std::string(990, 'y') + "last words") << output.standard_error.size();
  EXPECT_EQ(output.standard_error_cut, 300000u + 10u - 1000u);

  // Short outputs are whole and nothing is said to be cut.
  auto quiet = run_hidden(scratch.path(), scratch.script("quiet", "echo hi"), {}, options);
  ASSERT_TRUE(quiet.ok()) << quiet.error();
  EXPECT_EQ(quiet.value().standard_output, "hi\n");
  EXPECT_EQ(quiet.value().standard_output_cut, 0u);
}

bool process_is_gone(pid_t pid) {
  for (int i = 0; i < 200; ++i) {
    std::string stat = read_file("/proc/" + std::to_string(pid) + "/stat");
    std::size_t paren = stat.rfind(')');
    if (stat.empty() || (paren != std::string::npos && stat.substr(paren + 2, 1) == "Z")) return true;
    std::this_thread::sleep_for(10ms);
  }
  return false;
}

/// A script that starts a long sleep in the background, notes its process
/// id in a file, then runs `rest`; answers the script and that file.
std::pair<std::filesystem::path, std::filesystem::path> leaving_a_sleeper(const ScratchFolder& scratch,
                                                                          const std::string& rest) {
  auto pid_file = scratch.path() / "sleeper";
  auto program = scratch.script("sleeper", "sleep 1000 &\necho $! > '" + pid_file.string() + "'\n" + rest);
  return {program, pid_file};
}

TEST(RunHidden, AChildPastItsLimitIsKilledWithItsGroup) {
  ScratchFolder scratch;
  auto [program, pid_file] = leaving_a_sleeper(scratch, "while :; do sleep 1; done");
  auto run = run_hidden(scratch.path(), program, {}, limit(2s));
  ASSERT_FALSE(run.ok());
  EXPECT_EQ(run.error(), program.string() + " was stopped because it ran longer than 2 seconds.");
  EXPECT_TRUE(process_is_gone(std::stoi(read_file(pid_file))));
}

// A leftover that still holds the output pipes must not keep the run going
// until its limit once the child itself has ended.
TEST(RunHidden, WhatTheChildLeavesRunningEndsWithIt) {
  ScratchFolder scratch;
  auto [program, pid_file] = leaving_a_sleeper(scratch, "echo done");
  auto run = run_hidden(scratch.path(), program, {}, limit(60s));
  ASSERT_TRUE(run.ok()) << run.error();
  EXPECT_EQ(run.value().standard_output, "done\n");
  EXPECT_TRUE(process_is_gone(std::stoi(read_file(pid_file))));
}

TEST(RunHidden, StartFailuresNameTheProgramAndTheReason) {
  ScratchFolder scratch;
  auto runnable = scratch.script("ok", "exit 0");
  auto plain = scratch.write("not runnable", "exit 0");
  auto bad_interpreter = scratch.script("bad", "#!/no/such/interpreter");
  // A program that cannot be started is a missing program to the page; a
  // working folder that is not there is the caller's fault, not the program's.
  struct Case {
    std::filesystem::path folder, program;
    std::string expected;
    ErrorCode code;
  } cases[] = {
      {scratch.path(), "/no such/program", "Could not run /no such/program: No such file or directory",
       ErrorCode::program_missing},
      {scratch.path(), plain, "Could not run " + plain.string() + ": Permission denied", ErrorCode::program_missing},
      {scratch.path(), bad_interpreter,
       "Could not run " + bad_interpreter.string() + ": No such file or directory", ErrorCode::program_missing},
      {scratch.path() / "missing", runnable,
       "Could not run " + runnable.string() + ": No such file or directory", ErrorCode::failed},
  };
  for (const Case& c : cases) {
    auto run = run_hidden(c.folder, c.program, {});
    ASSERT_FALSE(run.ok()) << c.program;
    EXPECT_EQ(run.error(), c.expected);
    EXPECT_EQ(run.failure().code, c.code) << c.program;
    // The page is told which program, by its file name, not by the sentence.
    EXPECT_EQ(run.failure().program, c.code == ErrorCode::program_missing ? c.program.filename().string() : "")
        << c.program;
  }
}

TEST(RunHidden, DurationWords) {
  EXPECT_EQ(duration_words(60s), "60 seconds");
  EXPECT_EQ(duration_words(1s), "1 second");
  EXPECT_EQ(duration_words(1500ms), "1.5 seconds");
  EXPECT_EQ(duration_words(250ms), "0.25 seconds");
}

}  // namespace
}  // namespace tessarel
