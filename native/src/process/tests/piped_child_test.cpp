/*
 * Starts small shell scripts as children with piped input and output, and checks the exchange of
 * lines, the deadlines, and what happens when either side ends. The tests read until a known line
 * or end state before the next step, so that they depend on the child's progress and not on
 * guessed delays.
 */
#include "process/piped_child.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <fstream>
#include <thread>

#include "process/tests/scratch_folder.h"

namespace tessarel {
namespace {

using namespace std::chrono_literals;
using testing::read_file;
using testing::ScratchFolder;

// Fixes a point in time at the call, so it is called anew for each read or write.
PipedChild::Deadline in(std::chrono::milliseconds time) { return std::chrono::steady_clock::now() + time; }

/// Whether `pid` is a process that has not ended (a zombie has).
bool running(pid_t pid) {
  const std::string stat = read_file("/proc/" + std::to_string(pid) + "/stat");
  // The stat text looks like "12 (name) S 1", and the name may itself hold spaces or brackets.
  // Hence the search for the last bracket, with the state letter two places on; text without a
  // bracket counts as ended.
  const std::size_t close = stat.rfind(')');
  return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] != 'Z';
}

/// Reads until `text` holds `wanted` lines or the read ends otherwise.
ReadEnd read_lines(PipedChild& child, std::string& text, std::size_t wanted) {
  // Starting from Data lets the loop begin, and is also the answer when the text already holds
  // enough lines. One read may bring only part of a line, so the whole text is counted again each
  // time.
  ReadEnd end = ReadEnd::Data;
  while (static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) < wanted && end == ReadEnd::Data)
    end = child.read_some(text, 8192, in(10s));
  return end;
}

TEST(PipedChild, AnswersLineAfterLineWhileItLives) {
  ScratchFolder scratch;
  auto program = scratch.script("echoes", R"(while IFS= read -r line; do printf 'got %s\n' "$line"; done)");
  auto child = PipedChild::start(program, {});
  ASSERT_TRUE(child.ok()) << child.error();
  std::string text;
  for (const char* word : {"one", "two words"}) {
    ASSERT_TRUE(child.value().write_all(std::string(word) + "\n", in(10s)));
    EXPECT_EQ(read_lines(child.value(), text, 1), ReadEnd::Data);
    EXPECT_EQ(text, "got " + std::string(word) + "\n");
    text.clear();
  }
  // End of input makes the script's read fail, which ends its loop and the child with it.
  child.value().close_input();
  EXPECT_EQ(child.value().read_some(text, 8192, in(10s)), ReadEnd::Finished);
}

TEST(PipedChild, SilenceEndsAtTheDeadline) {
  ScratchFolder scratch;
  auto program = scratch.script("silent", "exec sleep 600");
  auto child = PipedChild::start(program, {});
  ASSERT_TRUE(child.ok()) << child.error();
  std::string text;
  EXPECT_EQ(child.value().read_some(text, 8192, in(200ms)), ReadEnd::TimedOut);
  EXPECT_TRUE(text.empty());
}

TEST(PipedChild, WritingToAChildThatEndedIsAnErrorNotASignal) {
  ScratchFolder scratch;
  auto program = scratch.script("quits", "exit 0");
  auto child = PipedChild::start(program, {});
  ASSERT_TRUE(child.ok()) << child.error();
  std::string text;
  // Waiting for the end first makes sure that nobody is left to read when the write begins.
  ASSERT_EQ(child.value().read_some(text, 8192, in(10s)), ReadEnd::Finished);
  // More than a pipe holds, so the write cannot vanish into its buffer.
  auto written = child.value().write_all(std::string(1 << 20, 'x'), in(10s));
  ASSERT_FALSE(written.ok());
  EXPECT_EQ(written.error(), "The program stopped reading its input.");
}

TEST(PipedChild, EndingKillsWhatTheChildLeftRunning) {
  ScratchFolder scratch;
  const auto pid_file = scratch.path() / "grandchild";
  // The process id is written before "ready" is printed, so the file is complete once that line
  // has been read. The final wait keeps the script alive, so both it and the sleep are running
  // when end() is called.
  auto program = scratch.script("leaves", "sleep 600 & echo $! > '" + pid_file.string() + "'; echo ready; wait");
  auto child = PipedChild::start(program, {});
  ASSERT_TRUE(child.ok()) << child.error();
  std::string text;
  ASSERT_EQ(read_lines(child.value(), text, 1), ReadEnd::Data);
  const pid_t grandchild = std::stoi(read_file(pid_file));
  child.value().end();
  EXPECT_EQ(child.value().pid(), -1);
  // Killed at once; who reaps it afterwards is the system's affair, so a
  // zombie counts as ended.
  const auto limit = in(10s);
  while (running(grandchild) && std::chrono::steady_clock::now() < limit) std::this_thread::sleep_for(10ms);
  EXPECT_FALSE(running(grandchild));
}

TEST(PipedChild, AMissingProgramIsNamed) {
  auto child = PipedChild::start("/nonexistent/speller", {});
  ASSERT_FALSE(child.ok());
  EXPECT_EQ(child.failure().code, ErrorCode::program_missing);
  // The failure carries the bare file name, while the message below gives the whole path.
  EXPECT_EQ(child.failure().program, "speller");
  EXPECT_EQ(child.error(), "Could not run /nonexistent/speller: No such file or directory");
}

}  // namespace
}  // namespace tessarel
