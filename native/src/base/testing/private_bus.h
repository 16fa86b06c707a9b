#pragma once
// A private message bus for tests of what the system bus carries: a bus
// daemon of the test's own, the connection under test, one that owns
// logind's name, and one more peer that owns nothing (an impostor whose
// signals must not be heard). The main context is run by hand.

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <chrono>

#include "base/gobject.h"

namespace tessarel::testing {

inline GRef<GDBusConnection> connect_to(const char* address) {
  GError* raw = nullptr;
  GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
      address, static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                 G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, &raw);
  GErrorPtr error(raw);
  return g_ref_adopt(bus);
}

/// Runs the main context until `done` holds, for at most 5 s.
template <typename Done>
bool spin_until(Done done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    g_main_context_iteration(nullptr, FALSE);
  }
  return true;
}

/// Runs the main context a little longer: what was going to arrive has.
inline void settle() {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
  while (std::chrono::steady_clock::now() < until) g_main_context_iteration(nullptr, FALSE);
}

/// A call answered by the bus: the match rules the connection sent before it
/// are in place once it returns (the bus handles one peer's messages in order).
inline void round_trip(GDBusConnection* bus) {
  GVariant* id = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                             "org.freedesktop.DBus", "GetId", nullptr, G_VARIANT_TYPE("(s)"),
                                             G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
  if (id) g_variant_unref(id);
}

/// The bus and its three peers. `up()` skips the test where no bus daemon
/// is installed; call it with ASSERT_NO_FATAL_FAILURE and return if the
/// test is skipped.
class PrivateBus {
public:
  void up() {
    GCharPtr daemon(g_find_program_in_path("dbus-daemon"));
    if (!daemon) GTEST_SKIP() << "no dbus-daemon to run a private bus";
    bus_ = g_test_dbus_new(G_TEST_DBUS_NONE);
    g_test_dbus_up(bus_);
    const char* address = g_test_dbus_get_bus_address(bus_);
    watched = connect_to(address);
    logind = connect_to(address);
    impostor = connect_to(address);
    ASSERT_TRUE(watched && logind && impostor);
    GVariant* owned = g_dbus_connection_call_sync(
        logind.get(), "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
        g_variant_new("(su)", "org.freedesktop.login1", 0u), G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1,
        nullptr, nullptr);
    ASSERT_NE(owned, nullptr);
    g_variant_unref(owned);
  }
  /// Closes the peers, then the bus.
  void down() {
    watched.reset();
    logind.reset();
    impostor.reset();
    if (bus_) {
      g_test_dbus_down(bus_);
      g_object_unref(bus_);
      bus_ = nullptr;
    }
  }
  ~PrivateBus() { down(); }

  GRef<GDBusConnection> watched, logind, impostor;

private:
  GTestDBus* bus_ = nullptr;
};

}  // namespace tessarel::testing
