// The small commands that answer from the process and its environment, and
// the process-wide flags and registries the page sets.

#include <chrono>
#include <cstdlib>
#include <fstream>

#include <gtest/gtest.h>

#include "command_table.h"
#include "host_commands.h"
#include "run_command.h"

namespace tessarel::testing {
namespace {

// Sets a variable for one scope, or unsets it when the value is null, and puts the earlier state
// back at the end. A variable that was not set before is unset again, not left empty. Only the
// pointer to the name is kept, so the name must outlive the object, as string literals do.
class ScopedEnv {
public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // The old value is copied into a string, because the pointer from getenv may no longer hold it
    // once setenv has run.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) setenv(name, value, 1);
    else unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_) setenv(name_, old_->c_str(), 1);
    else unsetenv(name_);
  }

private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(HostCommands, HomeDir) {
  struct Case {
    const char* home;
    const char* answer;
  } cases[] = {{"/home/dana", "/home/dana"}, {"", ""}, {nullptr, "/"}, {"/home/\xff\xfe", "/"}};
  // An empty HOME is answered as it is; an unset one and one that is not UTF-8 both fall back to
  // "/".
  for (const auto& c : cases) {
    ScopedEnv env("HOME", c.home);
    EXPECT_EQ(home_dir(), c.answer);
  }
}

TEST(HostCommands, ChromeCanBlurUnlessTheRendererVariableIsSetAtAll) {
  {
    ScopedEnv env("WEBKIT_DISABLE_DMABUF_RENDERER", nullptr);
    EXPECT_TRUE(chrome_can_blur());
  }
  // The value does not count, only that the variable exists: even "" and "0" turn the blur off.
  for (const char* value : {"", "0", "1"}) {
    ScopedEnv env("WEBKIT_DISABLE_DMABUF_RENDERER", value);
    EXPECT_FALSE(chrome_can_blur()) << value;
  }
}

TEST(HostCommands, BackendStaleOnlyWhenTheProgramFileGotNewer) {
  // The process id keeps two test runs at the same time from sharing the file.
  auto path = std::filesystem::temp_directory_path() / ("tessarel-stale-" + std::to_string(getpid()));
  std::ofstream(path) << "program";
  AppState state;
  EXPECT_FALSE(backend_stale(state));  // never recorded
  state.program_path = path;
  state.program_mtime = std::filesystem::last_write_time(path);
  EXPECT_FALSE(backend_stale(state));  // unchanged
  // The file's time is set by hand, so the test neither waits nor depends on how finely the file
  // system keeps time.
  std::filesystem::last_write_time(path, state.program_mtime + std::chrono::seconds(5));
  EXPECT_TRUE(backend_stale(state));  // replaced underneath
  std::filesystem::last_write_time(path, state.program_mtime - std::chrono::seconds(5));
  EXPECT_FALSE(backend_stale(state));  // older is not stale
  std::filesystem::remove(path);
  EXPECT_FALSE(backend_stale(state));  // gone: cannot be read
  state.program_mtime = {};
  EXPECT_FALSE(backend_stale(state));
}

TEST(HostCommands, LaunchFilesAreTakenOnce) {
  AppState state;
  state.launch_files = {"/docs/a.tsrl", "/docs/b.tsrlbook"};
  state.launch_missing = {"gone.tsrl"};
  RecordingEmitter events;
  NoMainThread main_thread;
  auto table = make_command_table(state, events, main_thread, test_clipboard());
  // Paths come first as plain strings, then each missing file as an object, so the page can tell
  // the two apart.
  EXPECT_EQ(call(*table, json_request("launch_files", "{}")).answer->body,
            R"(["/docs/a.tsrl","/docs/b.tsrlbook",{"missing":"gone.tsrl"}])");
  EXPECT_EQ(call(*table, json_request("launch_files", "{}")).answer->body, "[]");
  {
    // The lists are shared with the command, so a later addition takes launch_mutex. Only the new
    // path is answered next, since the earlier ones were taken.
    std::lock_guard lock(state.launch_mutex);
    state.launch_files.push_back("/docs/c.lyx");
  }
  EXPECT_EQ(call(*table, json_request("launch_files", "{}")).answer->body, R"(["/docs/c.lyx"])");
}

TEST(HostCommands, PageFlags) {
  AppState state;
  RecordingEmitter events;
  NoMainThread main_thread;
  auto table = make_command_table(state, events, main_thread, test_clipboard());
  call(*table, json_request("set_resting", R"({"resting":true})"));
  EXPECT_TRUE(state.resting.load());
  call(*table, json_request("set_resting", R"({"resting":false})"));
  EXPECT_FALSE(state.resting.load());

  // Two close requests, acknowledged once: both are covered.
  state.close_requests += 2;
  // Acknowledging copies the count of requests reached so far instead of adding one: 2 requests
  // and one call give 2. The next request makes it 3 against 2, which marks it as not yet heard.
  call(*table, json_request("close_heard", "{}"));
  EXPECT_EQ(state.close_acknowledged.load(), 2u);
  state.close_requests += 1;
  EXPECT_LT(state.close_acknowledged.load(), state.close_requests.load());
  EXPECT_FALSE(main_thread.posted);
}

TEST(HostCommands, StopEndsTheStreamsBegunBeforeItOnly) {
  AppState state;
  RecordingEmitter events;
  NoMainThread main_thread;
  auto table = make_command_table(state, events, main_thread, test_clipboard());
  // Tickets order streams against stops. A stream counts as stopped when stopped_since for its
  // event is at least its own ticket, so both taken here are covered and the one taken after the
  // stop is not. An event that was never stopped answers 0.
  auto before = state.take_stream_ticket();
  auto other = state.take_stream_ticket();
  EXPECT_EQ(state.stopped_since("assistant-command"), 0u);
  call(*table, json_request("stop_generating", R"({"event":"tessarel://draw-progress"})"));
  auto after = state.take_stream_ticket();
  EXPECT_GE(state.stopped_since("tessarel://draw-progress"), before);
  EXPECT_GE(state.stopped_since("tessarel://draw-progress"), other);
  EXPECT_LT(state.stopped_since("tessarel://draw-progress"), after);
  EXPECT_EQ(state.stopped_since("assistant-command"), 0u);
}

TEST(HostCommands, AllowedModelsMatchExactly) {
  AppState state;
  RecordingEmitter events;
  NoMainThread main_thread;
  auto table = make_command_table(state, events, main_thread, test_clipboard());
  call(*table, json_request("allow_model_load", R"({"model":"qwen2.5:3b"})"));
  EXPECT_TRUE(state.model_allowed("qwen2.5:3b"));
  // A longer tag or another letter case is a different model; nothing is normalized before the
  // comparison.
  EXPECT_FALSE(state.model_allowed("qwen2.5:3b:latest"));
  EXPECT_FALSE(state.model_allowed("Qwen2.5:3b"));
}

}  // namespace
}  // namespace tessarel::testing
