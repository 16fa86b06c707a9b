#include "launch/single_instance.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <thread>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <future>
#include <mutex>
#include <vector>

namespace tessarel {
namespace {

namespace fs = std::filesystem;

class InstanceFolder : public ::testing::Test {
protected:
  void SetUp() override {
    char pattern[] = "/tmp/tessarel-instance-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    root_ = pattern;
    folder_ = root_ / "tessarel";
  }
  void TearDown() override { fs::remove_all(root_); }

  fs::path root_;
  fs::path folder_;
};

// Messages the running instance heard, waited for from the test thread.
struct Heard {
  std::mutex mutex;
  std::vector<LaunchMessage> messages;
  std::promise<void> first;
  void add(LaunchMessage m) {
    std::lock_guard lock(mutex);
    messages.push_back(std::move(m));
    if (messages.size() == 1) first.set_value();
  }
};

TEST_F(InstanceFolder, LaterLaunchHandsItsArgumentsToTheRunningInstance) {
  auto first = claim_instance(folder_, {});
  ASSERT_EQ(first.kind, InstanceClaim::Kind::First) << first.reason;
  struct stat st {};
  ASSERT_EQ(::stat(folder_.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  Heard heard;
  auto arrived = heard.first.get_future();
  first.server->start([&](LaunchMessage m) { heard.add(std::move(m)); });

  const LaunchMessage sent{{"/usr/bin/tessarel", "a.tsrl", "ש ב.tsrl"}, "/home/someone/papers"};
  auto later = claim_instance(folder_, sent);
  EXPECT_EQ(later.kind, InstanceClaim::Kind::HandedOver) << later.reason;
  EXPECT_EQ(later.server, nullptr);
  ASSERT_EQ(arrived.wait_for(std::chrono::seconds(5)), std::future_status::ready);
  std::lock_guard lock(heard.mutex);
  ASSERT_EQ(heard.messages.size(), 1u);
  EXPECT_EQ(heard.messages[0].arguments, sent.arguments);
  EXPECT_EQ(heard.messages[0].working_dir, sent.working_dir);
}

// A file name on Linux is bytes: one that is not UTF-8 must not end the
// later launch before it hands anything over.
TEST_F(InstanceFolder, ANameThatIsNotUtf8StillReachesTheRunningInstance) {
  auto first = claim_instance(folder_, {});
  ASSERT_EQ(first.kind, InstanceClaim::Kind::First) << first.reason;
  Heard heard;
  auto arrived = heard.first.get_future();
  first.server->start([&](LaunchMessage m) { heard.add(std::move(m)); });

  const LaunchMessage sent{{"/usr/bin/tessarel", "caf\xe9.tsrl", "b.tsrl"}, "/home/\xff"};
  auto later = claim_instance(folder_, sent);
  EXPECT_EQ(later.kind, InstanceClaim::Kind::HandedOver) << later.reason;
  ASSERT_EQ(arrived.wait_for(std::chrono::seconds(5)), std::future_status::ready);
  std::lock_guard lock(heard.mutex);
  ASSERT_EQ(heard.messages.size(), 1u);
  EXPECT_EQ(heard.messages[0].arguments,
            (std::vector<std::string>{"/usr/bin/tessarel", "caf\uFFFD.tsrl", "b.tsrl"}));
  EXPECT_EQ(heard.messages[0].working_dir, "/home/\uFFFD");
}

TEST(LaunchMessageText, ReadsBackWhatWasWrittenAndRefusesWhatIsNotAMessage) {
  const LaunchMessage message{{"/usr/bin/tessarel", "ש ב.tsrl", "quote\"and\\slash"}, "/tmp"};
  EXPECT_EQ(decode_launch_message(encode_launch_message(message)), message);
  for (const char* text : {"", "[]", "{}", R"({"arguments": ["a"]})", R"({"arguments": "a", "cwd": "/"})",
                           R"({"arguments": [1], "cwd": "/"})", R"({"arguments": [], "cwd": 3})", "{\"arguments\": [], \"cwd\": \"\xff\"}"}) {
    EXPECT_EQ(decode_launch_message(text), std::nullopt) << text;
  }
}

TEST_F(InstanceFolder, EndedInstanceLeavesTheFolderToTheNextOne) {
  {
    auto first = claim_instance(folder_, {});
    ASSERT_EQ(first.kind, InstanceClaim::Kind::First) << first.reason;
  }
  // A socket file left behind by a crash must not block the next start.
  ASSERT_EQ(::close(::open((folder_ / "instance.sock").c_str(), O_CREAT | O_WRONLY, 0600)), 0);
  auto next = claim_instance(folder_, {});
  EXPECT_EQ(next.kind, InstanceClaim::Kind::First) << next.reason;
}

TEST_F(InstanceFolder, FolderOfOursIsClosedToOthersAndALinkIsRefused) {
  ASSERT_EQ(::mkdir(folder_.c_str(), 0755), 0);
  auto claim = claim_instance(folder_, {});
  ASSERT_EQ(claim.kind, InstanceClaim::Kind::First) << claim.reason;
  struct stat st {};
  ASSERT_EQ(::stat(folder_.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  const fs::path link = root_ / "elsewhere";
  fs::create_directory_symlink(root_, link);
  auto through_link = claim_instance(link, {});
  EXPECT_EQ(through_link.kind, InstanceClaim::Kind::Alone);
  EXPECT_EQ(through_link.reason, "the folder is not a folder");
}

// The running instance's check of each connection, with the credentials
// the kernel would report replaced.
struct PeerCase {
  const char* name;
  std::optional<uid_t> (*uid)();
  bool heard;
};

void PrintTo(const PeerCase& c, std::ostream* out) { *out << c.name; }

class PeerCheck : public InstanceFolder, public ::testing::WithParamInterface<PeerCase> {};

TEST_P(PeerCheck, OnlyTheSameUserIsHeard) {
  auto first = claim_instance(folder_, {});
  ASSERT_EQ(first.kind, InstanceClaim::Kind::First) << first.reason;
  Heard heard;
  auto arrived = heard.first.get_future();
  const auto reported = GetParam().uid;
  first.server->start([&](LaunchMessage m) { heard.add(std::move(m)); },
                      [reported](int) { return reported(); });

  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string path = (folder_ / "instance.sock").string();
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  const std::string message = R"({"arguments":["/usr/bin/tessarel","/tmp/x.tsrl"],"cwd":"/"})";
  const ssize_t sent = ::send(fd, message.data(), message.size(), MSG_NOSIGNAL);
  const int send_error = errno;
  if (GetParam().heard) {
    ASSERT_EQ(sent, static_cast<ssize_t>(message.size()));
  } else if (sent < 0) {
    // The instance may close a refused peer before its message is sent.
    EXPECT_TRUE(send_error == EPIPE || send_error == ECONNRESET) << std::strerror(send_error);
  }
  ::shutdown(fd, SHUT_WR);
  char answer = 0;
  const ssize_t n = ::recv(fd, &answer, 1, 0);
  ::close(fd);

  if (GetParam().heard) {
    EXPECT_EQ(n, 1);
    EXPECT_EQ(arrived.wait_for(std::chrono::seconds(5)), std::future_status::ready);
  } else {
    // Closed unread: an end of stream or a reset, never the answer byte.
    EXPECT_LE(n, 0) << "a refused peer gets no answer";
    EXPECT_EQ(arrived.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Peers, PeerCheck,
    ::testing::Values(PeerCase{"SameUser", [] { return std::optional<uid_t>(::geteuid()); }, true},
                      PeerCase{"OtherUser", [] { return std::optional<uid_t>(::geteuid() + 1); }, false},
                      PeerCase{"Root", [] { return std::optional<uid_t>(0); }, ::geteuid() == 0},
                      PeerCase{"Unreadable", [] { return std::optional<uid_t>(); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A connection to the running instance that has sent nothing yet, or -1
// when the instance's queue is full (the socket does not wait for room).
int connect_to(const fs::path& socket_path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string path = socket_path.string();
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

TEST_F(InstanceFolder, SilentClientsNeverMakeALaterLaunchStartASecondInstance) {
  auto first = claim_instance(folder_, {});
  ASSERT_EQ(first.kind, InstanceClaim::Kind::First) << first.reason;
  Heard heard;
  auto arrived = heard.first.get_future();
  first.server->start([&](LaunchMessage m) { heard.add(std::move(m)); });

  // More silent clients of this user than the server hears at once, and more
  // than its socket's queue holds: one at a time, each kept to its limit,
  // they would hold the next launch past its own patience.
  std::vector<int> silent;
  for (int i = 0; i < 40; ++i) {
    int fd = connect_to(folder_ / "instance.sock");
    if (fd >= 0) silent.push_back(fd);
  }
  ASSERT_GE(silent.size(), 16u);

  const LaunchMessage sent{{"/usr/bin/tessarel", "later.tsrl"}, "/"};
  auto later = claim_instance(folder_, sent);
  EXPECT_EQ(later.kind, InstanceClaim::Kind::HandedOver) << later.reason;
  ASSERT_EQ(arrived.wait_for(std::chrono::seconds(5)), std::future_status::ready);
  {
    std::lock_guard lock(heard.mutex);
    EXPECT_EQ(heard.messages[0].arguments, sent.arguments);
  }
  for (int fd : silent) ::close(fd);
}

TEST_F(InstanceFolder, AClientStillSendingAtTheTimeLimitIsDropped) {
  auto first = claim_instance(folder_, {});
  ASSERT_EQ(first.kind, InstanceClaim::Kind::First) << first.reason;
  Heard heard;
  first.server->start([&](LaunchMessage m) { heard.add(std::move(m)); });

  // A client that keeps sending a byte now and then, never finishing: a
  // limit on each wait alone would hear it for ever.
  const int fd = connect_to(folder_ / "instance.sock");
  ASSERT_GE(fd, 0);
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  std::atomic<bool> closed{false};
  std::thread trickle([&] {
    const char part[] = R"({"arguments":["/usr/bin/tessarel")";
    for (std::size_t i = 0; !closed; i = (i + 1) % (sizeof part - 1)) {
      if (::send(fd, part + i, 1, MSG_NOSIGNAL) != 1) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
  });
  // The server ends the connection: an end of stream, well before the
  // client's own patience of ten times the limit runs out.
  timeval patience{static_cast<time_t>(launch_message_time_limit.count() * 10 / 1000), 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
  char answer = 0;
  const ssize_t n = ::recv(fd, &answer, 1, 0);
  closed = true;
  trickle.join();
  ::close(fd);
  EXPECT_EQ(n, 0) << "the slow client was still heard";
  std::lock_guard lock(heard.mutex);
  EXPECT_TRUE(heard.messages.empty());
}

TEST(PeerUid, KernelReportsThisProcessOnALocalPair) {
  int pair[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  EXPECT_EQ(socket_peer_uid(pair[0]), std::optional<uid_t>(::geteuid()));
  EXPECT_TRUE(peer_allowed(socket_peer_uid, pair[0]));
  ::close(pair[0]);
  ::close(pair[1]);
}

}  // namespace
}  // namespace tessarel
