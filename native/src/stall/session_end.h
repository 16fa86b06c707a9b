#pragma once
// The session-end hook on Linux: logind tells every program on the system
// bus that the machine is about to shut down (and, when a shutdown is
// cancelled, that it is not). The run record is marked, so that the next
// start does not report this run as having ended uncleanly.

#include <gio/gio.h>

#include "base/gobject.h"
#include "stall/run_record.h"

namespace tessarel {

class SessionEndWatch {
public:
  explicit SessionEndWatch(RunRecord& record) : record_(record) {}
  ~SessionEndWatch();
  SessionEndWatch(const SessionEndWatch&) = delete;
  SessionEndWatch& operator=(const SessionEndWatch&) = delete;

  /// Listens on `bus` for logind's PrepareForShutdown(b): true marks the
  /// record with `system` true, false (the shutdown was cancelled) with
  /// false. Only the owner of the name "org.freedesktop.login1" is heard; the
  /// same signal from any other peer changes nothing. The signal is handled
  /// on the thread-default main context of the caller. Once only; later
  /// calls do nothing.
  void watch(GDBusConnection* bus);

  /// `watch` on the system bus, reached without blocking; without a system
  /// bus nothing is watched and nothing is reported.
  void watch_system_bus();

private:
  RunRecord& record_;
  GRef<GDBusConnection> bus_;
  guint subscription_ = 0;
  GRef<GCancellable> connecting_;
};

}  // namespace tessarel
