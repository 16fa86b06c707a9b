#pragma once
// Stand-ins for the window shell's services, for running commands without
// a window: an event sender that records (and may pass on) what it sends,
// and a main thread that is a GLib main context.

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glib.h>

#include "base/bridge.h"

namespace tessarel::testing {

/// Whether `name` may name an event: letters, digits, "-", "/", ":", "_".
bool valid_event_name(std::string_view name);

/// One event as it was sent.
struct SentEvent {
  std::string name;
  std::string payload;
  std::optional<std::string> window_label;
};

/// Records every event with a valid name, and passes it to `forward` when
/// one is set; refuses other names as the shell does.
class RecordingEmitter final : public EventEmitter {
public:
  using Forward = std::function<void(const SentEvent&)>;
  RecordingEmitter() = default;
  explicit RecordingEmitter(Forward forward) : forward_(std::move(forward)) {}

  bool emit(std::string_view event, std::string json_payload,
            std::optional<std::string> window_label = std::nullopt) override;

  /// A copy of what was sent so far.
  std::vector<SentEvent> sent() const;

private:
  Forward forward_;
  mutable std::mutex mutex_;
  std::vector<SentEvent> sent_;
};

/// Runs posted work in a GLib main context (the default one unless given),
/// as the window shell's event loop does.
class GlibMainThread final : public MainThread {
public:
  explicit GlibMainThread(GMainContext* context = nullptr) : context_(context) {}
  void post(std::function<void()> work) override;

private:
  GMainContext* context_;
};

}  // namespace tessarel::testing
