#include "stall/session_end.h"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "base/gobject.h"
#include "stand_ins.h"

namespace tessarel {
namespace {

using namespace tessarel::testing;

GRef<GDBusConnection> connect_to(const char* address) {
  GError* raw = nullptr;
  GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
      address, static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                 G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, &raw);
  GErrorPtr error(raw);
  return g_ref_adopt(bus);
}

void emit_prepare_for_shutdown(GDBusConnection* from, bool ending) {
  g_dbus_connection_emit_signal(from, nullptr, "/org/freedesktop/login1", "org.freedesktop.login1.Manager",
                                "PrepareForShutdown", g_variant_new("(b)", ending), nullptr);
  g_dbus_connection_flush_sync(from, nullptr, nullptr);
}

// A call answered by the bus: the match rules the connection sent before it
// are in place once it returns (the bus handles one peer's messages in order).
void round_trip(GDBusConnection* bus) {
  GVariant* id = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                             "org.freedesktop.DBus", "GetId", nullptr, G_VARIANT_TYPE("(s)"),
                                             G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
  if (id) g_variant_unref(id);
}

// Runs the main context until `done` holds, for at most 5 s.
template <typename Done>
bool spin_until(Done done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    g_main_context_iteration(nullptr, FALSE);
  }
  return true;
}

std::string record_text(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A private message bus with a stand-in for logind on it, as the system
// bus carries the real one.
class SessionEnd : public ::testing::Test {
protected:
  void SetUp() override {
    GCharPtr daemon(g_find_program_in_path("dbus-daemon"));
    if (!daemon) GTEST_SKIP() << "no dbus-daemon to run a private bus";
    bus_ = g_test_dbus_new(G_TEST_DBUS_NONE);
    g_test_dbus_up(bus_);
    const char* address = g_test_dbus_get_bus_address(bus_);
    watched_ = connect_to(address);
    logind_ = connect_to(address);
    impostor_ = connect_to(address);
    ASSERT_TRUE(watched_ && logind_ && impostor_);
    GVariant* owned = g_dbus_connection_call_sync(
        logind_.get(), "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
        g_variant_new("(su)", "org.freedesktop.login1", 0u), G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1,
        nullptr, nullptr);
    ASSERT_NE(owned, nullptr);
    g_variant_unref(owned);
    const SystemClock clock;
    record_.start(folder_.path(), "1.0.0", clock);
  }
  void TearDown() override {
    if (probe_ != 0) g_dbus_connection_signal_unsubscribe(watched_.get(), probe_);
    watched_.reset();
    logind_.reset();
    impostor_.reset();
    if (bus_) {
      g_test_dbus_down(bus_);
      g_object_unref(bus_);
    }
  }
  /// A listener of the test's own on the watched connection, for any
  /// sender: once it has heard a signal, a watch on the same connection has
  /// had it before.
  void listen_for_any_sender() {
    probe_ = g_dbus_connection_signal_subscribe(
        watched_.get(), nullptr, "org.freedesktop.login1.Manager", "PrepareForShutdown", nullptr, nullptr,
        G_DBUS_SIGNAL_FLAGS_NONE,
        [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant*, gpointer flag) {
          *static_cast<bool*>(flag) = true;
        },
        &heard_, nullptr);
  }

  /// `system` in the record, or null while it has none.
  nlohmann::json system() const {
    const auto record = nlohmann::json::parse(record_text(folder_.path() / "running"), nullptr, false);
    return record.is_object() && record.contains("system") ? record["system"] : nlohmann::json();
  }

  GTestDBus* bus_ = nullptr;
  GRef<GDBusConnection> watched_, logind_, impostor_;
  guint probe_ = 0;
  bool heard_ = false;
  TempFolder folder_;
  RunRecord record_;
};

TEST_F(SessionEnd, ShutdownAndItsCancellingAreMarkedInTheRecord) {
  SessionEndWatch watch(record_);
  watch.watch(watched_.get());
  round_trip(watched_.get());
  emit_prepare_for_shutdown(logind_.get(), true);
  ASSERT_TRUE(spin_until([&] { return system() == true; })) << record_text(folder_.path() / "running");
  emit_prepare_for_shutdown(logind_.get(), false);
  ASSERT_TRUE(spin_until([&] { return system() == false; })) << record_text(folder_.path() / "running");
}

TEST_F(SessionEnd, TheSameSignalFromAnotherPeerChangesNothing) {
  SessionEndWatch watch(record_);
  watch.watch(watched_.get());
  listen_for_any_sender();
  round_trip(watched_.get());
  emit_prepare_for_shutdown(impostor_.get(), true);
  ASSERT_TRUE(spin_until([&] { return heard_; }));
  g_main_context_iteration(nullptr, FALSE);
  EXPECT_TRUE(system().is_null()) << record_text(folder_.path() / "running");
}

TEST_F(SessionEnd, AWatchGoneBeforeTheSignalLeavesTheRecordAlone) {
  {
    SessionEndWatch watch(record_);
    watch.watch(watched_.get());
  }
  listen_for_any_sender();
  round_trip(watched_.get());
  emit_prepare_for_shutdown(logind_.get(), true);
  ASSERT_TRUE(spin_until([&] { return heard_; }));
  g_main_context_iteration(nullptr, FALSE);
  EXPECT_TRUE(system().is_null());
}

}  // namespace
}  // namespace tessarel
