// The install and start flows with stand-in programs: an installer script
// in place of pkexec and apt-get, and a model server of our own that opens
// a loopback port when it is ready.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>

#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "process/tests/scratch_folder.h"
#include "setup/testing/stand_in_installer.h"
#include "setup/tool_flows.h"

namespace tessarel {
namespace {

using testing::ScratchFolder;
using testing::StandInInstaller;

// The callback from `send()` holds a pointer to this object, so the object must stay in place and
// outlive every flow that uses the callback.
struct Sent {
  std::vector<std::string> lines;
  SendLine send() {
    return [this](std::string_view line) { lines.emplace_back(line); };
  }
};

// Ends the process group whose leader wrote its id to `file`, if it did.
void end_group_in(const std::filesystem::path& file) {
  std::ifstream in(file);
  pid_t pid = 0;
  // A negative id signals the whole group, so a `sleep` started by a script ends with it. Ids 0
  // and 1 are refused because -0 would mean the test's own group and -1 every process the user may
  // signal.
  if (in >> pid && pid > 1) ::kill(-pid, SIGKILL);
}

// The script echoes what it was given, so the arguments and the `PATH` are checked as the child
// saw them. The home's ".local/bin" is expected after the search's own folders.
TEST(InstallFlow, PassesThePackagesAndItsSearchPath) {
  ScratchFolder root;
  std::filesystem::create_directories(root.path() / "home" / ".local" / "bin");
  auto installer = root.script("apt", "echo \"args: $*\"; echo \"path: $PATH\"");
  StandInInstaller stand_in(installer);
  ToolFlows flows{stand_in, ProgramSearch{std::nullopt, "/usr/bin:/bin", root.path() / "home"}};
  Sent sent;
  auto answer = install_capability_flow("hebrew", flows, sent.send());
  ASSERT_TRUE(answer) << answer.failure().message;
  const std::string path = "path: /usr/bin:/bin:" + (root.path() / "home" / ".local" / "bin").string();
  EXPECT_EQ(sent.lines, (std::vector<std::string>{"Running pkexec apt-get install -y hunspell hunspell-he",
                                                  "args: hunspell hunspell-he", path}));
  // The "Running" line is sent but is no part of the answer, which holds only what the installer
  // printed.
  EXPECT_EQ(answer.value(), "args: hunspell hunspell-he\n" + path);
}

// The order one, error, three holds because both streams share a pipe. Exit code 100 then turns
// the kept lines into the failure's message.
TEST(InstallFlow, ErrorOutputComesThroughThePipeInItsPlace) {
  ScratchFolder root;
  StandInInstaller stand_in(root.script("apt", "echo one; echo 'E: Unable to locate package' >&2; echo three; exit 100"));
  ToolFlows flows{stand_in, ProgramSearch{}};
  Sent sent;
  auto answer = install_capability_flow("chktex", flows, sent.send());
  ASSERT_FALSE(answer);
  EXPECT_EQ(answer.failure().message, "one\nE: Unable to locate package\nthree");
}

TEST(InstallFlow, AnInstallerThatCannotStartIsSaidSo) {
  ScratchFolder root;
  StandInInstaller stand_in(root.path() / "no-such-installer");
  ToolFlows flows{stand_in, ProgramSearch{}};
  Sent sent;
  auto answer = install_capability_flow("pdf", flows, sent.send());
  ASSERT_FALSE(answer);
  // Only the beginning is compared, since the rest is the reason reported by the failed start.
  EXPECT_TRUE(answer.failure().message.starts_with("Could not start the installer: ")) << answer.failure().message;
  EXPECT_EQ(sent.lines, std::vector<std::string>{"Running pkexec apt-get install -y chromium"});
}

TEST(InstallFlow, PkexecMissingIsSaidSo) {
  AptThroughPkexec apt;
  ToolFlows flows{apt, ProgramSearch{}};
  Sent sent;
  auto answer = install_capability_flow("maths", flows, sent.send());
  ASSERT_FALSE(answer);
  EXPECT_EQ(answer.failure().message, "Could not start the installer: pkexec was not found.");
}

TEST(InstallFlow, AnInstallerPastItsTimeIsLeftRunning) {
  ScratchFolder root;
  const auto pid_file = root.path() / "pid";
  // It says one thing, then goes on working (with its output still open).
  StandInInstaller stand_in(
      root.script("apt", "echo $$ > '" + pid_file.string() + "'; echo Unpacking; sleep 20; echo done"));
  // The script needs a real search path here, because `sleep` is a program and the child's `PATH`
  // is built from this search.
  ToolFlows flows{stand_in, ProgramSearch{std::nullopt, "/usr/bin:/bin", std::nullopt}};
  // Long enough for the script to write its id and print one line, and far shorter than its 20
  // seconds of sleep, so the deadline passes while the pipe is still open.
  flows.installer_patience = std::chrono::milliseconds(700);
  Sent sent;
  auto answer = install_capability_flow("chktex", flows, sent.send());
  ASSERT_FALSE(answer);
  EXPECT_EQ(answer.failure().message, kInstallerStillRunning);
  EXPECT_EQ(sent.lines, (std::vector<std::string>{"Running pkexec apt-get install -y chktex", "Unpacking"}));
  std::ifstream in(pid_file);
  pid_t pid = 0;
  ASSERT_TRUE(in >> pid);
  // Signal 0 delivers nothing; the call answers 0 only while the process exists.
  EXPECT_EQ(::kill(pid, 0), 0) << "the installer was stopped";
  end_group_in(pid_file);
}

TEST(InstallFlow, AToolWithoutAPackageSendsNothing) {
  ScratchFolder root;
  StandInInstaller stand_in(root.script("apt", "exit 0"));
  ToolFlows flows{stand_in, ProgramSearch{}};
  // The script would succeed if it ran, so a failure shows that the id was refused before any
  // launch. "assistant" is an id that can be started but has no package.
  for (const char* id : {"assistant", "unknown", ""}) {
    Sent sent;
    auto answer = install_capability_flow(id, flows, sent.send());
    ASSERT_FALSE(answer) << id;
    EXPECT_EQ(answer.failure().message, kNoPackage) << id;
    EXPECT_TRUE(sent.lines.empty()) << id;
  }
}

// A loopback port the system picks, free again for the stand-in server.
std::uint16_t free_port() {
  int socket = ::socket(AF_INET, SOCK_STREAM, 0);
  // The port stays 0 from the zeroed address, which asks the system to pick one at `bind`;
  // `getsockname` then reads the choice back in network byte order.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t size = sizeof address;
  ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &size);
  ::close(socket);
  return ntohs(address.sin_port);
}

// A stand-in "ollama" that, asked to "serve", listens on `port` after
// `delay` seconds, for a short while.
std::string stand_in_server(const std::filesystem::path& pid_file, std::uint16_t port, double delay) {
  // The id is written before anything else, so `end_group_in` can find the server even while it
  // has not opened its port. Arguments other than "serve" end it at once, and the flow would then
  // get no answer.
  return "#!/usr/bin/python3\n"
         "import os, socket, sys, time\n"
         "open('" + pid_file.string() + "', 'w').write(str(os.getpid()))\n"
         "if sys.argv[1:] != ['serve']: sys.exit(2)\n"
         "time.sleep(" + std::to_string(delay) + ")\n"
         "s = socket.socket(); s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)\n"
         "s.bind(('127.0.0.1', " + std::to_string(port) + ")); s.listen(4)\n"
         "time.sleep(15)\n";
}

TEST(StartFlow, WaitsForTheServerToAnswer) {
  ScratchFolder root;
  const auto pid_file = root.path() / "pid";
  // `runtime_ports` is a span over this array, so the array has to outlive the flow.
  const std::uint16_t ports[] = {free_port()};
  root.script("tools/bin/ollama", stand_in_server(pid_file, ports[0], 0.5));
  // A different "ollama" later on the search path is never started.
  root.script("path/ollama", "exit 0");
  StandInInstaller unused(root.path() / "none");
  ToolFlows flows{unused, ProgramSearch{root.path() / "tools", (root.path() / "path").string(), std::nullopt}};
  flows.runtime_ports = ports;
  flows.answer_pause = std::chrono::milliseconds(200);
  Sent sent;
  auto answer = start_capability_flow("assistant", flows, sent.send());
  // The server is ended before the assertions, as a failing `ASSERT` leaves the test and would
  // skip the cleanup.
  end_group_in(pid_file);
  ASSERT_TRUE(answer) << answer.failure().message;
  EXPECT_EQ(answer.value(), "Started.");
  // With a 0.5 s delay and looks 200 ms apart, the first look finds nothing, so there are at least
  // the 5%, 10% and 100% lines. A slow start adds more waiting lines, hence no exact count.
  ASSERT_GE(sent.lines.size(), 3u);
  EXPECT_EQ(sent.lines.front(), "5% Starting it…");
  EXPECT_EQ(sent.lines[1], "10% Waiting for it to answer — 1s.");
  EXPECT_EQ(sent.lines.back(), "100% It is running.");
}

TEST(StartFlow, FailuresAreSaid) {
  ScratchFolder root;
  const auto pid_file = root.path() / "pid";
  const std::uint16_t ports[] = {free_port()};
  StandInInstaller unused(root.path() / "none");

  // "tools/bin/ollama" does not exist yet, which is what makes this start fail. The script is
  // written further down, so this case has to come first.
  ToolFlows none{unused, ProgramSearch{root.path() / "tools", "", std::nullopt}};
  Sent missing;
  auto answer = start_capability_flow("assistant", none, missing.send());
  ASSERT_FALSE(answer);
  EXPECT_EQ(answer.failure().message, kCouldNotStart);
  EXPECT_EQ(missing.lines, std::vector<std::string>{"5% Starting it…"});

  Sent other;
  answer = start_capability_flow("pdf", none, other.send());
  ASSERT_FALSE(answer);
  EXPECT_EQ(answer.failure().message, kNothingToStart);
  EXPECT_TRUE(other.lines.empty());

  // A server that never opens its port within the ten looks.
  root.script("tools/bin/ollama", stand_in_server(pid_file, ports[0], 30));
  ToolFlows silent{unused, ProgramSearch{root.path() / "tools", "", std::nullopt}};
  silent.runtime_ports = ports;
  // Ten looks take about 100 ms, while the server sleeps 30 s before it listens.
  silent.answer_pause = std::chrono::milliseconds(10);
  Sent waited;
  answer = start_capability_flow("assistant", silent, waited.send());
  std::this_thread::sleep_for(std::chrono::milliseconds(200));  // its id is written
  end_group_in(pid_file);
  ASSERT_FALSE(answer);
  EXPECT_EQ(answer.failure().message, kNoAnswerYet);
  // The "5%" line and ten waiting lines make eleven; the last shows 9 * 9 + 10 = 91.
  ASSERT_EQ(waited.lines.size(), 11u);
  EXPECT_EQ(waited.lines[10], "91% Waiting for it to answer — 10s.");
}

}  // namespace
}  // namespace tessarel
