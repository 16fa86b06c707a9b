#pragma once
// The agent mailbox: two folders of the data folder through which a program
// outside the editor, acting for the user's agent, reads and replaces a
// document that is open here. The outside program drops `{id}.json` into
// `agent-inbox`; the mailbox's thread takes it, deletes it and hands its
// text to the page as the event "agent-request"; the page answers through
// `agent_reply`, which files `{id}.json` in `agent-outbox`.
//
// The thread sleeps on inotify rather than polling, so an empty inbox costs
// no wake-ups, and a request is taken as soon as its writer closes it; the
// page's resting therefore changes nothing here, as there is no polling to
// slow down.

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "base/bridge.h"
#include "base/descriptor.h"
#include "base/result.h"

namespace tessarel {

/// The event that carries a request's text to the page.
inline constexpr std::string_view kAgentRequestEvent = "agent-request";
/// The folders, directly in the data folder.
inline constexpr std::string_view kAgentInboxName = "agent-inbox";
inline constexpr std::string_view kAgentOutboxName = "agent-outbox";
/// A request file larger than this is no request: it is deleted unread.
inline constexpr std::uintmax_t kAgentRequestCap = 64u << 20;
/// How long a reply waits for its reader before the editor deletes it.
inline constexpr std::chrono::minutes kAgentReplyLife{10};

/// Whether `id` is a request id: 1 to 32 hexadecimal digits, either case.
bool is_request_id(std::string_view id);

/// Whether `name` (a file name, no folder) names a request file: a request
/// id, then ".json" exactly (".JSON" is not one, nor a second dot).
bool is_request_file_name(std::string_view name);

/// `name` inside `data_dir`, made (mode 0700, its parents too) when missing;
/// fails with the system's reason when it cannot be made or is not a folder,
/// and with "There is no per-user data folder." without `data_dir`.
Result<std::filesystem::path> data_subfolder(const std::optional<std::filesystem::path>& data_dir,
                                             std::string_view name);

/// Deletes a file; false when it could not be deleted (and is still there).
using RemoveFile = std::function<bool(const std::filesystem::path&)>;
/// `RemoveFile` through the system's `unlink`.
bool unlink_file(const std::filesystem::path& path);

/// What the inbox remembers from one pass to the next: the request files it
/// has read and sent but could not delete, so each is sent once and not
/// again on every pass. An entry is forgotten once its file is gone or has
/// been replaced by another file of that name.
class SentRequests {
public:
  struct Mark {
    dev_t device = 0;
    ino_t inode = 0;
    std::int64_t modified_ns = 0;
    std::uintmax_t size = 0;
    bool operator==(const Mark&) const = default;
  };
  bool has(const std::string& name, const Mark& mark) const;
  void add(std::string name, Mark mark) { marks_[std::move(name)] = mark; }
  /// Keeps only the names in `present`, a pass's listing.
  void keep_only(const std::vector<std::string>& present);
  bool empty() const { return marks_.empty(); }

private:
  std::map<std::string, Mark> marks_;
};

/// One pass over the inbox: the texts of the request files found, in the
/// order the listing gave them, each deleted after it was read. Only regular
/// files named `{id}.json` are read, never through a link; a file larger
/// than `kAgentRequestCap` is deleted unread; one that cannot be read or is
/// not UTF-8 stays and is tried on the next pass. A file whose deletion
/// fails is sent this once and remembered in `sent` until it is gone. A
/// folder that cannot be listed gives nothing.
std::vector<std::string> take_agent_requests(const std::filesystem::path& inbox, SentRequests& sent,
                                             const RemoveFile& remove = unlink_file);

/// `take_agent_requests`, then each text sent as "agent-request" (a JSON
/// string holding the text), in the same order, once all of them are
/// deleted. Answers how many were sent.
std::size_t send_agent_requests(const std::filesystem::path& inbox, SentRequests& sent, EventEmitter& events,
                                const RemoveFile& remove = unlink_file);

/// Writes `body` as the reply `{id}.json` in `outbox`, through `{id}.part`
/// and a rename, so a reader never sees it half-written; an older reply of
/// that id is replaced. The file is the user's alone (mode 0600). Fails with
/// "That is not a request." when `id` is not a request id (nothing is
/// written), else with the system's reason.
Status write_agent_reply(const std::filesystem::path& outbox, std::string_view id, std::string_view body);

/// Deletes the replies and leftover part files in `outbox` last written
/// before `older_than` (all of them without it); other files stay. Answers
/// the last-write time of the oldest reply that stays, if any.
std::optional<std::filesystem::file_time_type> remove_agent_replies(
    const std::filesystem::path& outbox, std::optional<std::filesystem::file_time_type> older_than = std::nullopt);

/// The mailbox's thread. It takes requests only while the page's agent
/// bridge listens (requests wait in the inbox until then), sends each as
/// "agent-request" with the file's text as a JSON string, and deletes
/// replies the outside program left for longer than `kAgentReplyLife`.
class AgentMailbox {
public:
  /// `data_dir` holds the two folders; `events` carries the requests.
  AgentMailbox(std::filesystem::path data_dir, EventEmitter& events);
  AgentMailbox(const AgentMailbox&) = delete;
  AgentMailbox& operator=(const AgentMailbox&) = delete;
  /// Stops the thread.
  ~AgentMailbox();

  /// Starts the thread, named "agent-mailbox", once. Throws
  /// std::system_error when the thread or its wake-up channel cannot be
  /// made, which stops the process.
  void start();
  /// Ends the thread and waits for it; safe more than once.
  void stop();
  /// Whether the page listens for "agent-request"; from any thread. Turning
  /// it on makes the thread look at the inbox at once.
  void set_listening(bool listening);
  /// The exit's clean-up: stops the thread and deletes every reply left in
  /// the outbox. Failures are ignored.
  void remove_replies_at_exit();

private:
  /// The thread's body: until `stop`, a look at the inbox, then sleep until
  /// a file arrives, the page begins to listen or a reply is due to go.
  void agent_inbox_loop();
  void wake();

  const std::filesystem::path data_dir_;
  EventEmitter& events_;
  std::atomic<bool> listening_{false};
  std::atomic<bool> stopping_{false};
  Descriptor wake_;  // an eventfd: stop and listening changes
  std::thread thread_;
};

}  // namespace tessarel
