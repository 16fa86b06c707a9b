/*
 * Checks event names, records the events that pass, and hands posted work to a GLib loop. An
 * emitted event is stored under a mutex and then given to the forward callback, if one is set, on
 * the emitting thread. Posted work moves to the heap and belongs to its idle source until GLib
 * destroys that source.
 */
#include "stand_ins.h"

#include <memory>

namespace tessarel::testing {

bool valid_event_name(std::string_view name) {
  if (name.empty()) return false;
  for (char c : name) {
    bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    bool digit = c >= '0' && c <= '9';
    if (!letter && !digit && c != '-' && c != '/' && c != ':' && c != '_') return false;
  }
  return true;
}

bool RecordingEmitter::emit(std::string_view event, std::string json_payload,
                            std::optional<std::string> window_label) {
  if (!valid_event_name(event)) return false;
  SentEvent sent{std::string(event), std::move(json_payload), std::move(window_label)};
  {
    std::lock_guard lock(mutex_);
    // Copied rather than moved, because the forward call below still reads `sent`.
    sent_.push_back(sent);
  }
  // Called after the lock is released, so the callback may itself call sent() or emit() without
  // deadlock.
  if (forward_) forward_(sent);
  return true;
}

std::vector<SentEvent> RecordingEmitter::sent() const {
  std::lock_guard lock(mutex_);
  return sent_;
}

void GlibMainThread::post(std::function<void()> work) {
  // An idle source always waits for the loop, even when posted from the
  // loop's own thread, so posted work never runs inside its poster.
  auto owned = std::make_unique<std::function<void()>>(std::move(work));
  GSource* source = g_idle_source_new();
  // Idle sources start at a lower priority than this, where busier sources could hold them back.
  g_source_set_priority(source, G_PRIORITY_DEFAULT);
  g_source_set_callback(
      source,
      [](gpointer data) -> gboolean {
        (*static_cast<std::function<void()>*>(data))();
        return G_SOURCE_REMOVE;
      },
      owned.release(), [](gpointer data) { std::unique_ptr<std::function<void()>>(static_cast<std::function<void()>*>(data)); });
  g_source_attach(source, context_);
  // The context keeps its own reference once attached, so this one is given up.
  g_source_unref(source);
}

}  // namespace tessarel::testing
