#pragma once
// Process-wide state shared by the window shell and the commands. One
// object, built in main before the event loop starts; each member is behind
// its own lock or atomic.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/launch_document.h"
#include "app/write_places.h"
#include "stall/pauses_file.h"
#include "stall/run_record.h"

namespace tessarel {

struct AppState {
  /// Whether the page holds unsaved work (set by the page).
  std::atomic<bool> unsaved{false};

  /// Documents named on the command line or handed over by a second launch,
  /// not yet taken by the page, and the named files that did not exist;
  /// both guarded by `launch_mutex`.
  std::mutex launch_mutex;
  std::vector<std::string> launch_files;
  std::vector<std::string> launch_missing;

  /// The program file and its modification time when the process started;
  /// an empty path or a default time means the time could not be read.
  std::filesystem::path program_path;
  std::filesystem::file_time_type program_mtime{};

  /// Per-user data folder and the tools folder inside it, when they resolve.
  std::optional<std::filesystem::path> data_dir;
  std::optional<std::filesystem::path> tools_dir;

  /// Where the page's file commands may write: what the user chose or
  /// opened, new files beside it, the application's own folders.
  WritePlaces write_places;

  /// The command being dispatched on the main thread, or none. Written by
  /// the command table around each dispatch, read by the stall watchdog to
  /// name what the window was busy with; guarded by `trail_mutex`.
  std::mutex trail_mutex;
  std::optional<std::string> command_trail;

  /// Whether the page rests (hidden, or unfocused and idle); background
  /// pollers slow down while it is set. Read with relaxed ordering.
  std::atomic<bool> resting{false};

  /// A quit signal marked the run record as ending with the session, and
  /// its quit is held at the page's question about unsaved work.
  std::atomic<bool> quit_signal_held{false};

  /// Close requests of the main window so far, and the count the page had
  /// acknowledged when it last called `close_heard`. A close watchdog
  /// destroys the window when the acknowledgement lags its own request.
  std::atomic<std::uint64_t> close_requests{0};
  std::atomic<std::uint64_t> close_acknowledged{0};

  /// The run record and the pauses file, placed in the data folder by the
  /// setup step.
  RunRecord run_record;
  PausesFile pauses;

  /// Stops of streamed answers: each stream takes a ticket when it starts,
  /// and a stop of an event name records the latest ticket handed out, so
  /// it ends the streams of that name begun before it and none begun after.
  std::atomic<std::uint64_t> stream_tickets{0};
  std::mutex stops_mutex;
  std::map<std::string, std::uint64_t, std::less<>> stop_marks;

  /// Local models the user chose to load although the memory check refused
  /// them; only grows during a run, compared exactly. Guarded by
  /// `allowed_models_mutex`.
  std::mutex allowed_models_mutex;
  std::set<std::string, std::less<>> allowed_models;

  /// A new stream's ticket (the first is 1).
  std::uint64_t take_stream_ticket() { return stream_tickets.fetch_add(1) + 1; }

  /// Stops every stream running under `event` that started before now.
  void mark_stopped(std::string_view event) {
    std::lock_guard lock(stops_mutex);
    stop_marks.insert_or_assign(std::string(event), stream_tickets.load());
  }

  /// The stop mark of `event`, or 0 when it was never stopped. A stream with
  /// ticket t is stopped when this is at least t.
  std::uint64_t stopped_since(std::string_view event) {
    std::lock_guard lock(stops_mutex);
    auto found = stop_marks.find(event);
    return found == stop_marks.end() ? 0 : found->second;
  }

  /// Lets `model` load from now on without the memory check.
  void allow_model(std::string model) {
    std::lock_guard lock(allowed_models_mutex);
    allowed_models.insert(std::move(model));
  }

  /// Whether `model` (exactly this name) was allowed to load.
  bool model_allowed(std::string_view model) {
    std::lock_guard lock(allowed_models_mutex);
    return allowed_models.find(model) != allowed_models.end();
  }
};

}  // namespace tessarel
