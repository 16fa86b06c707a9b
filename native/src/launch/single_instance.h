#pragma once
// One running instance per user. The first process of a user takes a lock
// in a per-user folder and listens on a Unix socket beside it; a later
// process finds the lock taken, hands its arguments and working folder to
// the socket and ends. Only a peer of the same user id is heard: the folder
// is the user's alone (mode 0700) and every connection's credentials are
// checked as well.

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace tessarel {

/// What a later launch hands to the running instance.
struct LaunchMessage {
  /// The later process's arguments, program path first.
  std::vector<std::string> arguments;
  std::string working_dir;

  bool operator==(const LaunchMessage&) const = default;
};

/// The message as it travels over the socket: a JSON object of the
/// arguments and the working folder.
std::string encode_launch_message(const LaunchMessage& message);

/// A message read back, or nothing when the text is not one (not JSON, a
/// key missing or of the wrong type).
std::optional<LaunchMessage> decode_launch_message(const std::string& text);

/// The user id of a connected socket's peer, or nothing when it cannot be
/// read. The real one asks the kernel (SO_PEERCRED); tests give their own.
using PeerUid = std::function<std::optional<uid_t>(int fd)>;
std::optional<uid_t> socket_peer_uid(int fd);

/// Whether a peer may be heard: only the user this process runs as.
bool peer_allowed(const PeerUid& peer_uid, int fd);

/// `$XDG_RUNTIME_DIR/tessarel`, or nothing when the runtime folder is not
/// set or not absolute.
std::optional<std::filesystem::path> instance_folder();

/// How long a later launch may take to send its whole message, from the
/// moment it is accepted; a client still sending then is dropped.
inline constexpr std::chrono::milliseconds launch_message_time_limit{2000};

/// The most later launches heard at one time; one more drops the oldest.
inline constexpr std::size_t most_waiting_launches = 16;

/// The running instance's end: hears connections on its own thread, all at
/// once, so a slow or silent client never keeps the next launch waiting; each
/// has `launch_message_time_limit` for its whole message. Calls the handler
/// there (not on the main thread) with each message, one at a time.
class InstanceServer {
public:
  using Handler = std::function<void(LaunchMessage)>;
  InstanceServer(int lock_fd, int listen_fd, std::filesystem::path socket_path);
  ~InstanceServer();
  InstanceServer(const InstanceServer&) = delete;
  InstanceServer& operator=(const InstanceServer&) = delete;

  /// Starts hearing later launches. Connections that came before wait in
  /// the socket's queue until then.
  void start(Handler handler, PeerUid peer_uid = socket_peer_uid);

private:
  void run();

  int lock_fd_;
  int listen_fd_;
  int wake_fd_;
  std::filesystem::path socket_path_;
  Handler handler_;
  PeerUid peer_uid_;
  std::thread thread_;
};

struct InstanceClaim {
  enum class Kind {
    /// This is the running instance; `server` listens.
    First,
    /// The running instance took the message: this process ends.
    HandedOver,
    /// No single-instance service (unusable folder, silent instance):
    /// this process runs on its own; `reason` says why.
    Alone,
  };
  Kind kind = Kind::Alone;
  std::unique_ptr<InstanceServer> server;
  std::string reason;
};

/// Becomes the running instance of `folder`, or hands `message` to the one
/// that is. The folder is made with mode 0700 and refused when another user
/// owns it or a link stands in its place.
InstanceClaim claim_instance(const std::filesystem::path& folder, const LaunchMessage& message);

}  // namespace tessarel
