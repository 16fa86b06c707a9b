/*
 * Follows the lock state of one logind session and shows or hides the web view to match. The path
 * runs in asynchronous steps: reach the bus, look up the session by id or else by process,
 * subscribe to its property changes, then read the current value. Signals and reads both end in
 * `LockFollower::session_locked`, which drops repeats. The steps share one cancellable, and a
 * callback must see that its call was not cancelled before it touches the watch.
 */
#include "window/lock_watch.h"

#include <unistd.h>

#include <cstdlib>
#include <memory>

namespace tessarel {
namespace {

constexpr const char* kLogind = "org.freedesktop.login1";
constexpr const char* kManagerPath = "/org/freedesktop/login1";
constexpr const char* kManager = "org.freedesktop.login1.Manager";
constexpr const char* kSession = "org.freedesktop.login1.Session";

// The reply of a finished call, or null when it failed; `cancelled` is set
// when the call was cancelled, and the watch that made it may then be gone.
GVariant* finish_call(GObject* source, GAsyncResult* result, bool& cancelled) {
  GError* raw = nullptr;
  GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &raw);
  GErrorPtr error(raw);
  // A timeout or a refusal by logind leaves this false: the reply is null, but the watch still
  // exists and may try something else.
  cancelled = error && g_error_matches(error.get(), G_IO_ERROR, G_IO_ERROR_CANCELLED);
  return reply;
}

struct VariantFree {
  void operator()(GVariant* value) const { g_variant_unref(value); }
};
using VariantPtr = std::unique_ptr<GVariant, VariantFree>;

// The object path a session lookup answered, or empty.
std::string session_path_of(GVariant* reply) {
  if (!reply || !g_variant_is_of_type(reply, G_VARIANT_TYPE("(o)"))) return {};
  const gchar* path = nullptr;
  // `&o` lends a pointer into the reply, so the path is copied into the returned string before the
  // caller releases the reply.
  g_variant_get(reply, "(&o)", &path);
  return path ? path : "";
}

}  // namespace

void LockFollower::session_locked(bool locked) {
  // Reports of true, true, false hide the view once and show it once.
  if (locked == locked_) return;
  locked_ = locked;
  window_.set_webview_visible(!locked);
}

void LockFollower::focus_changed(bool gained) {
  // `locked_` stays as it was, so after focus shows the page of a locked session, another report
  // of "locked" does not hide it again. Only an unlock followed by a new lock does.
  if (gained) window_.set_webview_visible(true);
}

LockWatch::~LockWatch() {
  // Cancelled calls still run their callbacks later, from the main loop; the cancelled error is
  // what tells them to leave `self` alone.
  g_cancellable_cancel(cancel_.get());
  if (bus_ && subscription_ != 0) g_dbus_connection_signal_unsubscribe(bus_.get(), subscription_);
}

void LockWatch::watch_system_bus() {
  if (bus_ || connecting_) return;
  connecting_ = true;
  g_bus_get(
      G_BUS_TYPE_SYSTEM, cancel_.get(),
      [](GObject*, GAsyncResult* result, gpointer self) {
        GError* raw = nullptr;
        GDBusConnection* bus = g_bus_get_finish(result, &raw);
        GErrorPtr error(raw);
        GRef<GDBusConnection> owned = g_ref_adopt(bus);
        // Cancelled: the watch is gone, and `self` with it.
        if (error && g_error_matches(error.get(), G_IO_ERROR, G_IO_ERROR_CANCELLED)) return;
        auto* watch = static_cast<LockWatch*>(self);
        // Cleared on failure too: with `bus_` still unset, a later `watch_system_bus` can try
        // again.
        watch->connecting_ = false;
        if (owned) watch->watch(owned.get());
      },
      this);
}

void LockWatch::watch(GDBusConnection* bus) {
  if (!bus || bus_) return;
  bus_ = g_ref_new(bus);
  const char* id = std::getenv("XDG_SESSION_ID");
  // A D-Bus string must be UTF-8, so an id that is not goes the same way as an unset or empty one.
  if (!id || !*id || !g_utf8_validate(id, -1, nullptr)) {
    find_session_by_pid();
    return;
  }
  g_dbus_connection_call(
      bus, kLogind, kManagerPath, kManager, "GetSession", g_variant_new("(s)", id), G_VARIANT_TYPE("(o)"),
      G_DBUS_CALL_FLAGS_NONE, -1, cancel_.get(),
      [](GObject* source, GAsyncResult* result, gpointer self) {
        bool cancelled = false;
        VariantPtr reply(finish_call(source, result, cancelled));
        if (cancelled) return;
        auto* watch = static_cast<LockWatch*>(self);
        std::string path = session_path_of(reply.get());
        // A session id this logind does not know (a stale variable from
        // another login): the session this process belongs to.
        if (path.empty()) {
          watch->find_session_by_pid();
          return;
        }
        watch->follow(std::move(path));
      },
      this);
}

void LockWatch::find_session_by_pid() {
  // The cast matches the `u` format, which reads exactly 32 unsigned bits from the variable
  // arguments.
  g_dbus_connection_call(
      bus_.get(), kLogind, kManagerPath, kManager, "GetSessionByPID",
      g_variant_new("(u)", static_cast<guint32>(::getpid())), G_VARIANT_TYPE("(o)"), G_DBUS_CALL_FLAGS_NONE, -1,
      cancel_.get(),
      [](GObject* source, GAsyncResult* result, gpointer self) {
        bool cancelled = false;
        VariantPtr reply(finish_call(source, result, cancelled));
        if (cancelled) return;
        // No session: nothing is ever locked.
        std::string path = session_path_of(reply.get());
        if (!path.empty()) static_cast<LockWatch*>(self)->follow(std::move(path));
      },
      this);
}

void LockWatch::follow(std::string path) {
  session_path_ = std::move(path);
  // Matched by the bus itself: on the system bus only logind may own its
  // name, so no other program can hide the page.
  subscription_ = g_dbus_connection_signal_subscribe(
      bus_.get(), kLogind, "org.freedesktop.DBus.Properties", "PropertiesChanged", session_path_.c_str(), kSession,
      G_DBUS_SIGNAL_FLAGS_NONE,
      [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters,
         gpointer self) {
        // The parts are the interface name, the changed properties with their values, and the
        // names of properties changed without a value.
        if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(sa{sv}as)"))) return;
        auto* watch = static_cast<LockWatch*>(self);
        VariantPtr changed(g_variant_get_child_value(parameters, 1));
        // The `b` format writes a `gboolean`, which is an int; a C++ `bool` would be too small for
        // it.
        gboolean locked = FALSE;
        if (g_variant_lookup(changed.get(), "LockedHint", "b", &locked)) {
          watch->follower_.session_locked(locked != FALSE);
          return;
        }
        // Said to have changed without its value: read it.
        VariantPtr invalidated(g_variant_get_child_value(parameters, 2));
        gsize count = g_variant_n_children(invalidated.get());
        for (gsize i = 0; i < count; ++i) {
          const gchar* name = nullptr;
          g_variant_get_child(invalidated.get(), i, "&s", &name);
          if (name && g_str_equal(name, "LockedHint")) {
            watch->read_locked_hint();
            return;
          }
        }
      },
      this, nullptr);
  // Read only after subscribing: a change that falls between the two steps then arrives as a
  // signal instead of being missed.
  read_locked_hint();
}

void LockWatch::read_locked_hint() {
  g_dbus_connection_call(
      bus_.get(), kLogind, session_path_.c_str(), "org.freedesktop.DBus.Properties", "Get",
      g_variant_new("(ss)", kSession, "LockedHint"), G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NONE, -1,
      cancel_.get(),
      [](GObject* source, GAsyncResult* result, gpointer self) {
        bool cancelled = false;
        VariantPtr reply(finish_call(source, result, cancelled));
        // A failed read keeps the follower's last state, which is unlocked if nothing was heard
        // before.
        if (cancelled || !reply) return;
        VariantPtr value;
        {
          GVariant* inner = nullptr;
          // `v` unpacks the inner value as a new reference, which `value` takes over and releases.
          g_variant_get(reply.get(), "(v)", &inner);
          value.reset(inner);
        }
        if (!value || !g_variant_is_of_type(value.get(), G_VARIANT_TYPE_BOOLEAN)) return;
        static_cast<LockWatch*>(self)->follower_.session_locked(g_variant_get_boolean(value.get()) != FALSE);
      },
      this);
}

}  // namespace tessarel
