#include "launch/single_instance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/descriptor.h"

namespace tessarel {

namespace {

using Json = nlohmann::json;
using Clock = std::chrono::steady_clock;

constexpr const char* kLockName = "instance.lock";
constexpr const char* kSocketName = "instance.sock";
// A message is a list of paths; anything far larger is not a launch.
constexpr std::size_t kMaxMessage = 1 << 20;
constexpr char kAck = '1';

std::string errno_text(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

// Makes the folder, or accepts it only when it is a real folder of ours
// that nobody else can enter.
std::optional<std::string> secure_folder(const std::filesystem::path& folder) {
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return errno_text("making the folder");
  struct stat st {};
  if (::lstat(folder.c_str(), &st) != 0) return errno_text("reading the folder");
  if (!S_ISDIR(st.st_mode)) return "the folder is not a folder";
  if (st.st_uid != ::geteuid()) return "the folder belongs to another user";
  if ((st.st_mode & 077) != 0 && ::chmod(folder.c_str(), 0700) != 0) return errno_text("closing the folder");
  return std::nullopt;
}

bool fill_address(const std::filesystem::path& path, sockaddr_un& address) {
  address = {};
  address.sun_family = AF_UNIX;
  const std::string text = path.string();
  if (text.size() >= sizeof(address.sun_path)) return false;
  std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
  return true;
}

bool write_all(int fd, const std::string& data) {
  std::size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = ::send(fd, data.data() + done, data.size() - done, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

void set_timeout(int fd, int option, std::chrono::milliseconds ms) {
  timeval tv{};
  tv.tv_sec = static_cast<time_t>(ms.count() / 1000);
  tv.tv_usec = static_cast<suseconds_t>((ms.count() % 1000) * 1000);
  ::setsockopt(fd, SOL_SOCKET, option, &tv, sizeof tv);
}

// One try at the running instance: connected, checked, sent, acknowledged.
bool hand_over(const sockaddr_un& address, const std::string& payload) {
  Descriptor fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (fd.get() < 0) return false;
  if (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) return false;
  // The other end must be ours too, or the arguments go to a stranger.
  if (!peer_allowed(socket_peer_uid, fd.get())) return false;
  set_timeout(fd.get(), SO_SNDTIMEO, std::chrono::seconds(5));
  set_timeout(fd.get(), SO_RCVTIMEO, std::chrono::seconds(5));
  if (!write_all(fd.get(), payload)) return false;
  ::shutdown(fd.get(), SHUT_WR);
  char ack = 0;
  ssize_t n;
  do n = ::recv(fd.get(), &ack, 1, 0);
  while (n < 0 && errno == EINTR);
  return n == 1 && ack == kAck;
}

}  // namespace

std::optional<uid_t> socket_peer_uid(int fd) {
  ucred credentials{};
  socklen_t size = sizeof credentials;
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 || size != sizeof credentials)
    return std::nullopt;
  return credentials.uid;
}

bool peer_allowed(const PeerUid& peer_uid, int fd) {
  const std::optional<uid_t> uid = peer_uid(fd);
  return uid && *uid == ::geteuid();
}

std::optional<std::filesystem::path> instance_folder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (!runtime || runtime[0] != '/') return std::nullopt;
  return std::filesystem::path(runtime) / "tessarel";
}

InstanceServer::InstanceServer(int lock_fd, int listen_fd, std::filesystem::path socket_path)
    : lock_fd_(lock_fd),
      listen_fd_(listen_fd),
      wake_fd_(::eventfd(0, EFD_CLOEXEC)),
      socket_path_(std::move(socket_path)) {}

InstanceServer::~InstanceServer() {
  if (thread_.joinable()) {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(wake_fd_, &one, sizeof one);
    thread_.join();
  }
  // Removed while the lock is still held, so no newer instance's socket
  // is removed by mistake.
  ::unlink(socket_path_.c_str());
  ::close(listen_fd_);
  if (wake_fd_ >= 0) ::close(wake_fd_);
  ::close(lock_fd_);
}

void InstanceServer::start(Handler handler, PeerUid peer_uid) {
  if (thread_.joinable()) return;
  handler_ = std::move(handler);
  peer_uid_ = std::move(peer_uid);
  thread_ = std::thread([this] { run(); });
}

namespace {

// One later launch being heard: what it sent so far, and until when it may.
struct Client {
  Descriptor fd;
  Clock::time_point deadline;
  std::string text;
};

enum class Heard { More, Whole, Dropped };

// Takes what `client` has sent without waiting for more.
Heard take_what_came(Client& client) {
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::recv(client.fd.get(), buffer, sizeof buffer, MSG_DONTWAIT);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno == EAGAIN || errno == EWOULDBLOCK ? Heard::More : Heard::Dropped;
    if (n == 0) return Heard::Whole;
    client.text.append(buffer, static_cast<std::size_t>(n));
    if (client.text.size() > kMaxMessage) return Heard::Dropped;
  }
}

}  // namespace

std::string encode_launch_message(const LaunchMessage& message) {
  // A file name need not be UTF-8; its stray bytes travel as U+FFFD, as in
  // the list the page is given, rather than failing the whole launch.
  return Json{{"arguments", message.arguments}, {"cwd", message.working_dir}}.dump(
      -1, ' ', false, Json::error_handler_t::replace);
}

std::optional<LaunchMessage> decode_launch_message(const std::string& text) {
  const Json json = Json::parse(text, nullptr, false);
  if (!json.is_object() || !json.contains("arguments") || !json["arguments"].is_array() ||
      !json.contains("cwd") || !json["cwd"].is_string())
    return std::nullopt;
  LaunchMessage message;
  for (const auto& argument : json["arguments"]) {
    if (!argument.is_string()) return std::nullopt;
    message.arguments.push_back(argument.get<std::string>());
  }
  message.working_dir = json["cwd"].get<std::string>();
  return message;
}

void InstanceServer::run() {
  std::vector<Client> clients;
  for (;;) {
    std::vector<pollfd> fds = {{listen_fd_, POLLIN, 0}, {wake_fd_, POLLIN, 0}};
    for (const Client& client : clients) fds.push_back({client.fd.get(), POLLIN, 0});
    int timeout = -1;
    const auto now = Clock::now();
    for (const Client& client : clients) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(client.deadline - now).count();
      const int ms = static_cast<int>(std::max<long long>(0, left));
      timeout = timeout < 0 ? ms : std::min(timeout, ms);
    }
    const int ready = ::poll(fds.data(), fds.size(), timeout);
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0 || (fds[1].revents & POLLIN)) return;

    // Clients first: each is heard as far as it has sent, and a whole message
    // is handed on and acknowledged.
    std::vector<Client> still;
    const auto after = Clock::now();
    for (std::size_t k = 0; k < clients.size(); ++k) {
      Client& client = clients[k];
      Heard heard = fds[k + 2].revents != 0 ? take_what_came(client) : Heard::More;
      if (heard == Heard::Whole) {
        if (auto message = decode_launch_message(client.text)) {
          handler_(std::move(*message));
          const char ack = kAck;
          ::send(client.fd.get(), &ack, 1, MSG_DONTWAIT | MSG_NOSIGNAL);
        }
        continue;
      }
      // Too slow, broken or too large: not a launch.
      if (heard == Heard::More && after < client.deadline) still.push_back(std::move(client));
    }
    clients = std::move(still);

    if (fds[0].revents & POLLIN) {
      Descriptor connection(::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
      // Another user's process is not heard at all: nothing read, no answer.
      if (connection.get() < 0 || !peer_allowed(peer_uid_, connection.get())) continue;
      if (clients.size() >= most_waiting_launches) clients.erase(clients.begin());
      clients.push_back({std::move(connection), Clock::now() + launch_message_time_limit, {}});
    }
  }
}

InstanceClaim claim_instance(const std::filesystem::path& folder, const LaunchMessage& message) {
  InstanceClaim claim;
  if (auto fault = secure_folder(folder)) {
    claim.reason = *fault;
    return claim;
  }
  const std::filesystem::path lock_path = folder / kLockName;
  const std::filesystem::path socket_path = folder / kSocketName;
  sockaddr_un address{};
  if (!fill_address(socket_path, address)) {
    claim.reason = "the socket's path is too long";
    return claim;
  }
  Descriptor lock(::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (lock.get() < 0) {
    claim.reason = errno_text("opening the lock");
    return claim;
  }

  if (::flock(lock.get(), LOCK_EX | LOCK_NB) == 0) {
    // The lock is ours for the life of the process: any socket left here
    // belongs to an instance that has ended.
    ::unlink(socket_path.c_str());
    Descriptor listener(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (listener.get() < 0 ||
        ::bind(listener.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener.get(), 16) != 0) {
      claim.reason = errno_text("listening");
      return claim;
    }
    ::chmod(socket_path.c_str(), 0600);
    claim.kind = InstanceClaim::Kind::First;
    claim.server = std::make_unique<InstanceServer>(lock.release(), listener.release(), socket_path);
    return claim;
  }
  if (errno != EWOULDBLOCK) {
    claim.reason = errno_text("taking the lock");
    return claim;
  }

  // The running instance may still be starting and not yet listening.
  const std::string payload = encode_launch_message(message);
  const auto deadline = Clock::now() + std::chrono::seconds(3);
  while (Clock::now() < deadline) {
    if (hand_over(address, payload)) {
      claim.kind = InstanceClaim::Kind::HandedOver;
      return claim;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  claim.reason = "the running instance does not answer";
  return claim;
}

}  // namespace tessarel
