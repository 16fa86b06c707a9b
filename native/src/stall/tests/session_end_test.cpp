/*
 * Runs SessionEndWatch against a private bus and reads the outcome from the record file on disk.
 * One connection carries the watch, and separate ones play logind and an unrelated peer. The tests
 * that expect no change cannot wait for a change, so they wait until a second listener on the
 * watched connection has heard the signal.
 */
#include "stall/session_end.h"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "base/gobject.h"
#include "base/testing/private_bus.h"
#include "stand_ins.h"

namespace tessarel {
namespace {

using namespace tessarel::testing;

// With no destination the signal is a broadcast. The flush sends it out before returning, since
// emitting only queues it.
void emit_prepare_for_shutdown(GDBusConnection* from, bool ending) {
  g_dbus_connection_emit_signal(from, nullptr, "/org/freedesktop/login1", "org.freedesktop.login1.Manager",
                                "PrepareForShutdown", g_variant_new("(b)", ending), nullptr);
  g_dbus_connection_flush_sync(from, nullptr, nullptr);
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
    ASSERT_NO_FATAL_FAILURE(bus_.up());
    // A skip inside up() returns here like a success, so it has to be asked for before the setup
    // goes on.
    if (IsSkipped()) return;
    const SystemClock clock;
    record_.start(folder_.path(), "1.0.0", clock);
  }
  void TearDown() override {
    // Unsubscribed while the connection is still there, and only when a test subscribed: 0 is
    // never a valid subscription id.
    if (probe_ != 0) g_dbus_connection_signal_unsubscribe(bus_.watched.get(), probe_);
    bus_.down();
  }
  /// A listener of the test's own on the watched connection, for any
  /// sender: once it has heard a signal, a watch on the same connection has
  /// had it before.
  void listen_for_any_sender() {
    // The null sender and null object path match anything, unlike the watch, which hears a single
    // sender.
    probe_ = g_dbus_connection_signal_subscribe(
        bus_.watched.get(), nullptr, "org.freedesktop.login1.Manager", "PrepareForShutdown", nullptr, nullptr,
        G_DBUS_SIGNAL_FLAGS_NONE,
        [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant*, gpointer flag) {
          *static_cast<bool*>(flag) = true;
        },
        &heard_, nullptr);
  }

  /// `system` in the record, or null while it has none.
  nlohmann::json system() const {
    // Parsing without exceptions gives a discarded value for a missing or broken file; that is no
    // object, so the answer is null.
    const auto record = nlohmann::json::parse(record_text(folder_.path() / "running"), nullptr, false);
    return record.is_object() && record.contains("system") ? record["system"] : nlohmann::json();
  }

  PrivateBus bus_;
  guint probe_ = 0;
  bool heard_ = false;
  TempFolder folder_;
  RunRecord record_;
};

TEST_F(SessionEnd, ShutdownAndItsCancellingAreMarkedInTheRecord) {
  SessionEndWatch watch(record_);
  watch.watch(bus_.watched.get());
  // The signal comes from another connection, so nothing orders it after the subscription; the
  // round trip lets the bus handle that first.
  round_trip(bus_.watched.get());
  emit_prepare_for_shutdown(bus_.logind.get(), true);
  ASSERT_TRUE(spin_until([&] { return system() == true; })) << record_text(folder_.path() / "running");
  emit_prepare_for_shutdown(bus_.logind.get(), false);
  ASSERT_TRUE(spin_until([&] { return system() == false; })) << record_text(folder_.path() / "running");
}

TEST_F(SessionEnd, TheSameSignalFromAnotherPeerChangesNothing) {
  SessionEndWatch watch(record_);
  watch.watch(bus_.watched.get());
  // Subscribed after the watch, because the probe proves something only if the watch's turn comes
  // before it.
  listen_for_any_sender();
  round_trip(bus_.watched.get());
  emit_prepare_for_shutdown(bus_.impostor.get(), true);
  ASSERT_TRUE(spin_until([&] { return heard_; }));
  // One more turn without blocking, for anything still waiting on the main context.
  g_main_context_iteration(nullptr, FALSE);
  EXPECT_TRUE(system().is_null()) << record_text(folder_.path() / "running");
}

TEST_F(SessionEnd, AWatchGoneBeforeTheSignalLeavesTheRecordAlone) {
  {
    // The inner block destroys the watch before the signal is sent, while the record and the
    // connection live on.
    SessionEndWatch watch(record_);
    watch.watch(bus_.watched.get());
  }
  listen_for_any_sender();
  round_trip(bus_.watched.get());
  emit_prepare_for_shutdown(bus_.logind.get(), true);
  ASSERT_TRUE(spin_until([&] { return heard_; }));
  g_main_context_iteration(nullptr, FALSE);
  EXPECT_TRUE(system().is_null());
}

}  // namespace
}  // namespace tessarel
