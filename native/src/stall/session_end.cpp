#include "stall/session_end.h"

namespace tessarel {

SessionEndWatch::~SessionEndWatch() {
  if (connecting_) g_cancellable_cancel(connecting_.get());
  if (bus_ && subscription_ != 0) g_dbus_connection_signal_unsubscribe(bus_.get(), subscription_);
}

void SessionEndWatch::watch(GDBusConnection* bus) {
  if (!bus || bus_) return;
  bus_ = g_ref_new(bus);
  // The sender is matched by the bus itself: on the system bus only logind
  // may own its name, so no other program can mark the record.
  subscription_ = g_dbus_connection_signal_subscribe(
      bus, "org.freedesktop.login1", "org.freedesktop.login1.Manager", "PrepareForShutdown",
      "/org/freedesktop/login1", nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
      [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters,
         gpointer self) {
        if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(b)"))) return;
        gboolean ending = FALSE;
        g_variant_get(parameters, "(b)", &ending);
        static_cast<SessionEndWatch*>(self)->record_.mark_session_end(ending != FALSE);
      },
      this, nullptr);
}

void SessionEndWatch::watch_system_bus() {
  if (bus_ || connecting_) return;
  connecting_ = g_ref_adopt(g_cancellable_new());
  g_bus_get(
      G_BUS_TYPE_SYSTEM, connecting_.get(),
      [](GObject*, GAsyncResult* result, gpointer self) {
        GError* raw = nullptr;
        GDBusConnection* bus = g_bus_get_finish(result, &raw);
        GErrorPtr error(raw);
        // Cancelled: the watch is gone, and `self` with it.
        if (error && g_error_matches(error.get(), G_IO_ERROR, G_IO_ERROR_CANCELLED)) return;
        auto* watch = static_cast<SessionEndWatch*>(self);
        watch->connecting_.reset();
        if (!bus) return;
        GRef<GDBusConnection> owned = g_ref_adopt(bus);
        watch->watch(owned.get());
      },
      this);
}

}  // namespace tessarel
