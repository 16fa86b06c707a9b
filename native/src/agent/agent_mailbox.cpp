/*
 * Carries request files from an inbox folder to the page as events, and files the page's answers
 * in an outbox folder. A single background thread loops: it makes both folders, takes and emits
 * requests while the page listens, deletes expired replies, then sleeps in poll until the eventfd,
 * inotify or a timeout ends the wait. Other threads steer it by setting an atomic flag and then
 * writing to the eventfd, in that order. The record of sent but undeletable files lives on the
 * loop's stack, so it ends with the thread.
 */
#include "agent/agent_mailbox.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <system_error>

#include <nlohmann/json.hpp>

#include "base/utf8.h"
#include "files/replace_file.h"
#include "files/system_error.h"

namespace tessarel {

namespace fs = std::filesystem;

namespace {

bool is_hex_digit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// A reply or a reply's part file left by an interrupted write.
bool is_reply_file_name(std::string_view name) {
  for (std::string_view ending : {std::string_view(".json"), std::string_view(".part")}) {
    if (name.size() > ending.size() && name.ends_with(ending) &&
        is_request_id(name.substr(0, name.size() - ending.size())))
      return true;
  }
  return false;
}

// Makes one folder, the user's alone, or checks the one that is there.
Status make_private_folder(const fs::path& folder) {
  // An existing entry passes here whatever it is; the stat below then decides whether it is a
  // folder.
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return fail(os_error_text(errno));
  struct stat info{};
  if (::stat(folder.c_str(), &info) != 0) return fail(os_error_text(errno));
  if (!S_ISDIR(info.st_mode)) return fail(os_error_text(ENOTDIR));
  // A folder another program made more open than that is closed again:
  // replies hold whole documents.
  if ((info.st_mode & 077) != 0 && info.st_uid == ::geteuid()) ::chmod(folder.c_str(), 0700);
  return ok_status();
}

// Reads an open regular file whole, or nothing when it fails or holds
// more than `cap` bytes (`too_large` then says so).
std::optional<std::string> read_capped(int fd, std::uintmax_t cap, bool& too_large) {
  std::string text;
  std::array<char, 65536> buffer{};
  for (;;) {
    const ssize_t got = ::read(fd, buffer.data(), buffer.size());
    if (got < 0) {
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    if (got == 0) return text;
    // Checked before the append, so the text stays within the cap even when the file grows after
    // its size was taken.
    if (text.size() + static_cast<std::size_t>(got) > cap) {
      too_large = true;
      return std::nullopt;
    }
    text.append(buffer.data(), static_cast<std::size_t>(got));
  }
}

// The cast comes first so that the product is computed in 64 bits: 2 s and 5 ns give
// 2'000'000'005.
std::int64_t modified_ns(const struct stat& info) {
  return static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
}

}  // namespace

bool is_request_id(std::string_view id) {
  // Hex digits leave no room for a slash or a dot, so an id joined to a folder cannot name
  // anything outside it.
  return !id.empty() && id.size() <= 32 && std::all_of(id.begin(), id.end(), is_hex_digit);
}

bool is_request_file_name(std::string_view name) {
  constexpr std::string_view ending = ".json";
  return name.size() > ending.size() && name.ends_with(ending) &&
         is_request_id(name.substr(0, name.size() - ending.size()));
}

Result<fs::path> data_subfolder(const std::optional<fs::path>& data_dir, std::string_view name) {
  if (!data_dir) return fail("There is no per-user data folder.");
  std::error_code error;
  if (data_dir->has_parent_path()) fs::create_directories(data_dir->parent_path(), error);
  if (error) return fail(os_error_text(error));
  // The data folder must come first, because mkdir makes one level only.
  if (auto made = make_private_folder(*data_dir); !made) return made.failure();
  const fs::path folder = *data_dir / name;
  if (auto made = make_private_folder(folder); !made) return made.failure();
  return folder;
}

// A file that is already gone counts as deleted, so the caller does not remember it as stuck.
bool unlink_file(const fs::path& path) { return ::unlink(path.c_str()) == 0 || errno == ENOENT; }

bool SentRequests::has(const std::string& name, const Mark& mark) const {
  auto found = marks_.find(name);
  return found != marks_.end() && found->second == mark;
}

void SentRequests::keep_only(const std::vector<std::string>& present) {
  std::erase_if(marks_, [&](const auto& entry) {
    return std::find(present.begin(), present.end(), entry.first) == present.end();
  });
}

std::vector<std::string> take_agent_requests(const fs::path& inbox, SentRequests& sent, const RemoveFile& remove) {
  std::vector<std::string> texts;
  Descriptor folder(::open(inbox.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  // The early returns skip keep_only, so a folder that cannot be listed for a moment does not make
  // the pass forget what was sent.
  if (!folder.valid()) return texts;
  // The listing takes a descriptor of its own; the folder's stays for the opens.
  const int copy = ::fcntl(folder.get(), F_DUPFD_CLOEXEC, 0);
  if (copy < 0) return texts;
  DIR* listing = ::fdopendir(copy);
  // fdopendir owns the descriptor only when it succeeds; on failure it must be closed here.
  if (!listing) {
    ::close(copy);
    return texts;
  }
  // The names are gathered before any file is deleted, so the listing is not changed under readdir
  // by this pass.
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(listing)) names.emplace_back(entry->d_name);
  ::closedir(listing);

  for (const std::string& name : names) {
    if (!is_request_file_name(name)) continue;
    // Never through a link, and never waiting on a pipe someone named so.
    Descriptor file(::openat(folder.get(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!file.valid()) continue;
    struct stat info{};
    // The open descriptor is checked, not the path, so type and size belong to the very file that
    // is read. A folder opens without error and is dropped here.
    if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
    const SentRequests::Mark mark{info.st_dev, info.st_ino, modified_ns(info), static_cast<std::uintmax_t>(info.st_size)};
    if (sent.has(name, mark)) continue;
    const fs::path path = inbox / name;
    bool too_large = static_cast<std::uintmax_t>(info.st_size) > kAgentRequestCap;
    std::optional<std::string> text;
    if (!too_large) text = read_capped(file.get(), kAgentRequestCap, too_large);
    if (too_large) {
      // The result is not needed: if the deletion fails, the file is not recorded as sent, so the
      // next pass finds it too large again and retries.
      remove(path);
      continue;
    }
    if (!text || !is_utf8(*text)) continue;  // tried again on the next pass
    // The text goes out whether or not the deletion worked; a failed one leaves a mark, and the
    // check above then skips the unchanged file.
    if (!remove(path)) sent.add(name, mark);
    texts.push_back(std::move(*text));
  }
  // The listing dates from before the deletions, so a mark added in this pass is kept and one
  // whose file vanished earlier is dropped.
  sent.keep_only(names);
  return texts;
}

std::size_t send_agent_requests(const fs::path& inbox, SentRequests& sent, EventEmitter& events,
                                const RemoveFile& remove) {
  // Every file of the pass is gone before the page hears of any of them,
  // so an answer to the first cannot race the reading of the second.
  const std::vector<std::string> texts = take_agent_requests(inbox, sent, remove);
  // dump throws on text that is not UTF-8, so this relies on the check made while taking the
  // files.
  for (const std::string& text : texts) events.emit(kAgentRequestEvent, nlohmann::json(text).dump());
  return texts.size();
}

Status write_agent_reply(const fs::path& outbox, std::string_view id, std::string_view body) {
  if (!is_request_id(id)) return fail("That is not a request.");
  const std::string stem(id);
  auto written = replace_file_through(outbox / (stem + ".json"), outbox / (stem + ".part"), body, {}, 0600);
  if (!written) return written.failure();
  return ok_status();
}

std::optional<fs::file_time_type> remove_agent_replies(const fs::path& outbox,
                                                       std::optional<fs::file_time_type> older_than) {
  std::optional<fs::file_time_type> oldest;
  std::error_code error;
  fs::directory_iterator entries(outbox, error);
  if (error) return oldest;
  for (const fs::directory_entry& entry : entries) {
    const std::string name = entry.path().filename().string();
    // is_regular_file follows links, so links need a test of their own.
    if (!is_reply_file_name(name) || !entry.is_regular_file(error) || entry.is_symlink(error)) continue;
    const fs::file_time_type written = fs::last_write_time(entry.path(), error);
    if (error) continue;
    // With a cutoff ten minutes back, a reply written 11 minutes ago is deleted and one written 2
    // minutes ago stays. A reply that could not be deleted falls through and counts among those
    // that stay.
    if (!older_than || written < *older_than) {
      fs::remove(entry.path(), error);
      if (!error) continue;
    }
    if (!oldest || written < *oldest) oldest = written;
  }
  return oldest;
}

AgentMailbox::AgentMailbox(fs::path data_dir, EventEmitter& events) : data_dir_(std::move(data_dir)), events_(events) {}

AgentMailbox::~AgentMailbox() { stop(); }

void AgentMailbox::start() {
  if (thread_.joinable()) return;
  wake_ = Descriptor(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC));
  if (!wake_.valid()) throw std::system_error(errno, std::generic_category(), "the agent mailbox's wake-up");
  // Reset before the thread exists, so the mailbox can be started again after a stop.
  stopping_ = false;
  thread_ = std::thread([this] { agent_inbox_loop(); });
  ::pthread_setname_np(thread_.native_handle(), "agent-mailbox");
}

void AgentMailbox::stop() {
  if (!thread_.joinable()) return;
  // Set before the wake: otherwise the thread could use up the wake-up, still read false and go
  // back to sleep, and join would hang.
  stopping_ = true;
  wake();
  thread_.join();
}

void AgentMailbox::set_listening(bool listening) {
  // Only the change from off to on wakes the thread; turning off is noticed when the next pass
  // reads the flag.
  if (listening_.exchange(listening) != listening && listening) wake();
}

void AgentMailbox::remove_replies_at_exit() {
  stop();
  remove_agent_replies(data_dir_ / kAgentOutboxName);
}

void AgentMailbox::wake() {
  if (!wake_.valid()) return;
  const std::uint64_t one = 1;
  // The eventfd keeps its count until read, so a wake sent before the thread reaches poll is not
  // lost, and several merge into one.
  [[maybe_unused]] const ssize_t written = ::write(wake_.get(), &one, sizeof one);
}

void AgentMailbox::agent_inbox_loop() {
  // Without inotify (its limits reached) the inbox is looked at every
  // 200 ms instead; everything else is the same.
  Descriptor watch(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
  int inbox_watch = -1;
  int outbox_watch = -1;
  SentRequests sent;
  const std::optional<fs::path> data_dir = data_dir_;
  constexpr std::uint32_t kInboxEvents = IN_CLOSE_WRITE | IN_MOVED_TO | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
  // Replies arrive by rename, so IN_MOVED_TO is enough, and writing a part file does not wake the
  // thread.
  constexpr std::uint32_t kOutboxEvents = IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
  while (!stopping_) {
    auto inbox = data_subfolder(data_dir, kAgentInboxName);
    auto outbox = data_subfolder(data_dir, kAgentOutboxName);
    // The watch comes before the look, so a file that arrives between the
    // two still wakes the thread.
    if (watch.valid() && inbox && inbox_watch < 0)
      inbox_watch = ::inotify_add_watch(watch.get(), inbox.value().c_str(), kInboxEvents);
    if (watch.valid() && outbox && outbox_watch < 0)
      outbox_watch = ::inotify_add_watch(watch.get(), outbox.value().c_str(), kOutboxEvents);
    if (inbox && listening_) send_agent_requests(inbox.value(), sent, events_, unlink_file);

    int timeout_ms = -1;
    if (outbox) {
      if (auto oldest = remove_agent_replies(outbox.value(), fs::file_time_type::clock::now() - kAgentReplyLife)) {
        const auto due = *oldest + kAgentReplyLife - fs::file_time_type::clock::now();
        // A reply 2 minutes old has 480'000 ms left and gives 481'000. The extra second puts the
        // wake-up past the due time, as the deletion asks for strictly older and the cast drops
        // fractions.
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(due).count() + 1000;
        timeout_ms = static_cast<int>(std::clamp<long long>(ms, 0, 24 * 3600 * 1000));
      }
    }
    // A folder that could not be made or watched is tried again, at the
    // pace a poll of the inbox would have had.
    if (inbox_watch < 0 || outbox_watch < 0) timeout_ms = timeout_ms < 0 ? 200 : std::min(timeout_ms, 200);

    std::array<pollfd, 2> waits{pollfd{wake_.get(), POLLIN, 0}, pollfd{watch.get(), POLLIN, 0}};
    const nfds_t count = watch.valid() ? 2 : 1;
    // After a signal both revents are still zero, so nothing is read and the loop starts a new
    // pass.
    if (::poll(waits.data(), count, timeout_ms) < 0 && errno != EINTR) continue;
    if (waits[0].revents & POLLIN) {
      // Reading sets the counter back to zero; without it the next poll would return at once.
      std::uint64_t value = 0;
      [[maybe_unused]] const ssize_t got = ::read(wake_.get(), &value, sizeof value);
    }
    if (count == 2 && (waits[1].revents & POLLIN)) {
      alignas(inotify_event) std::array<char, 16384> buffer{};
      for (;;) {
        const ssize_t got = ::read(watch.get(), buffer.data(), buffer.size());
        // The descriptor does not block, so a drained queue ends the loop with an error result.
        // File names in the events are not used, since the next pass lists the whole inbox.
        if (got <= 0) break;
        for (ssize_t at = 0; at < got;) {
          const auto* event = reinterpret_cast<const inotify_event*>(buffer.data() + at);
          // A folder removed or moved away is made and watched again.
          if (event->mask & (IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF)) {
            if (event->wd == inbox_watch) inbox_watch = -1;
            if (event->wd == outbox_watch) outbox_watch = -1;
            // A watch follows a moved folder to its new place, so it has to be taken off;
            // IN_IGNORED says the kernel has already done so.
            if (!(event->mask & IN_IGNORED)) ::inotify_rm_watch(watch.get(), event->wd);
          }
          // Records vary in length: each header is followed by `len` bytes of name.
          at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
      }
    }
  }
}

}  // namespace tessarel
