#pragma once
// The run record `running` in the data folder: written when the run
// starts, its `alive` refreshed by the stall watchdog, removed by the exit
// clean-up. A record found at start therefore means the previous run did
// not pass through that clean-up; it is kept for the page to report unless
// the run plainly ended with the machine or with the session.

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "stall/clock.h"

namespace tessarel {

/// Whether a previous run's record `text` tells of a clean end: its
/// `alive` (or, without it, `started`) lies before the current boot by at
/// most 900 s, or its `system` is true. `now` is the Unix time and `uptime`
/// the whole seconds since the system started. Text that is not JSON is
/// not clean.
bool previous_run_was_clean(std::string_view text, std::int64_t now, std::int64_t uptime);

/// The record as written at start: `{"version":V,"started":S,"alive":S}`,
/// V a JSON string ("" when `version` cannot be one).
std::string fresh_run_record(std::string_view version, std::int64_t unix_seconds);

/// The process's run record. Every file operation ignores its failure.
class RunRecord {
public:
  /// Judges the record the previous run left (kept for
  /// `take_previous_run` unless it was clean), then writes this run's into
  /// `data_dir`, creating the folder when missing.
  void start(const std::filesystem::path& data_dir, std::string_view version, const Clock& clock);

  /// Sets `alive` to the current Unix seconds; nothing when the record is
  /// missing, not a JSON object, or before `start`.
  void heartbeat(const Clock& clock);

  /// Adds or replaces `system` with `ending` (the session ends, or its end
  /// was cancelled); nothing before `start`.
  void mark_session_end(bool ending);

  /// Deletes the record: the run ends cleanly.
  void remove();

  /// Reads and deletes the record (an installer about to replace the
  /// program); nothing when it cannot be read.
  std::optional<std::string> take();

  /// Writes back a record `take` answered; nothing when `text` is empty or
  /// before `start`.
  void restore(const std::optional<std::string>& text);

  /// The previous run's record text when that run did not end cleanly, the
  /// first time it is asked; nothing afterwards.
  std::optional<std::string> take_previous_run();

  /// The record's path, once started.
  std::optional<std::filesystem::path> path() const;

private:
  /// Rewrites the record as a JSON object with `change` applied.
  template <typename Change>
  void rewrite(Change change);

  mutable std::mutex path_mutex_;
  std::optional<std::filesystem::path> path_;
  std::mutex previous_mutex_;
  std::optional<std::string> previous_;
  /// One read-and-rewrite of the file at a time (heartbeat, session end).
  std::mutex file_mutex_;
};

}  // namespace tessarel
