#pragma once
// While the user's session is locked, the main window's page is hidden, so
// that it rests and draws nothing nobody can see; it is shown again when
// the session is unlocked or the window gains the focus. The lock state
// comes from logind on the system bus (the session's `LockedHint`); without
// a system bus, or without a session of this process, the session counts as
// unlocked and nothing is hidden.

#include <gio/gio.h>

#include <string>

#include "base/gobject.h"

namespace tessarel {

/// What the lock watcher changes in the window. Main thread only.
class WebViewVisibility {
public:
  virtual ~WebViewVisibility() = default;
  /// Shows or hides the main window's web view; nothing when there is
  /// none. Failures are ignored.
  virtual void set_webview_visible(bool visible) = 0;
};

/// The decisions of the lock watcher and the focus handler. Main thread only.
class LockFollower {
public:
  explicit LockFollower(WebViewVisibility& window) : window_(window) {}

  /// The session's lock state as last heard. Only a change from the state
  /// before (unlocked at first) hides (locked) or shows (unlocked) the web
  /// view, once.
  void session_locked(bool locked);

  /// Focus gained shows the web view at once, locked or not; focus lost
  /// does nothing.
  void focus_changed(bool gained);

  bool locked() const { return locked_; }

private:
  WebViewVisibility& window_;
  bool locked_ = false;
};

/// Hears logind's `LockedHint` of this process's session and hands it to
/// a follower.
class LockWatch {
public:
  explicit LockWatch(LockFollower& follower) : follower_(follower) {}
  ~LockWatch();
  LockWatch(const LockWatch&) = delete;
  LockWatch& operator=(const LockWatch&) = delete;

  /// Finds this process's session on `bus` (the session named by
  /// `XDG_SESSION_ID` through the manager's GetSession, else the one of
  /// this process through GetSessionByPID), hands its current `LockedHint`
  /// to the follower and every later change of it. Only the owner of
  /// "org.freedesktop.login1" is heard. Replies and changes are handled on
  /// the caller's thread-default main context. Once only.
  void watch(GDBusConnection* bus);

  /// `watch` on the system bus, reached without blocking; without a system
  /// bus nothing is watched.
  void watch_system_bus();

  /// The object path of the session being watched; empty until found.
  const std::string& session_path() const { return session_path_; }

private:
  void find_session_by_pid();
  void follow(std::string path);
  void read_locked_hint();

  LockFollower& follower_;
  GRef<GDBusConnection> bus_;
  /// Cancels every call in flight (the bus connection, session lookups,
  /// property reads) when the watch goes.
  GRef<GCancellable> cancel_ = g_ref_adopt(g_cancellable_new());
  bool connecting_ = false;
  guint subscription_ = 0;
  std::string session_path_;
};

}  // namespace tessarel
