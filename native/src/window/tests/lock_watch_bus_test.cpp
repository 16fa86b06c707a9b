// The lock watcher on a private message bus with a stand-in logind of our
// own: which session it finds, what it hears of its LockedHint, and that
// only logind is heard.

#include <gio/gio.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "base/gobject.h"
#include "base/testing/private_bus.h"
#include "window/lock_watch.h"

namespace tessarel {
namespace {

using namespace tessarel::testing;

// Records the calls in order instead of hiding anything, so a test sees both a missing and a
// repeated change.
class StandInWindow final : public WebViewVisibility {
public:
  void set_webview_visible(bool visible) override { calls.push_back(visible ? "show" : "hide"); }
  std::vector<std::string> calls;
};

// SetUp picks the interfaces by position, the manager as 0 and the session as 1, so their order
// here matters.
constexpr const char* kIntrospection =
    "<node>"
    "<interface name='org.freedesktop.login1.Manager'>"
    "<method name='GetSession'><arg type='s' direction='in'/><arg type='o' direction='out'/></method>"
    "<method name='GetSessionByPID'><arg type='u' direction='in'/><arg type='o' direction='out'/></method>"
    "</interface>"
    "<interface name='org.freedesktop.login1.Session'>"
    "<property name='LockedHint' type='b' access='read'/>"
    "</interface>"
    "</node>";

// logind as the watcher sees it: sessions by id, the session of this
// process, and each session's LockedHint.
struct Logind {
  // While unset, GetSession refuses whatever id it is asked for.
  std::optional<std::string> known_id;  ///< the one id GetSession knows
  bool knows_this_process = false;
  bool locked = false;
  std::vector<std::string> asked;  ///< "GetSession" / "GetSessionByPID", in order
};

std::string session_path(const std::string& id) { return "/org/freedesktop/login1/session/" + id; }

class LockWatchOnBus : public ::testing::Test {
protected:
  void SetUp() override {
    // Copied into a string, since a later setenv may invalidate the pointer from getenv. Done
    // before the assertions because TearDown runs even when they fail, and restores from this.
    previous_id_ = getenv("XDG_SESSION_ID") ? std::optional<std::string>(getenv("XDG_SESSION_ID")) : std::nullopt;
    // A fatal failure inside up() only leaves up(); the macro is what ends SetUp as well.
    ASSERT_NO_FATAL_FAILURE(bus_.up());
    // The macro above does not stop on a skip, which needs its own return.
    if (IsSkipped()) return;
    node_ = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
    ASSERT_NE(node_, nullptr);
    // The lambdas have to be plain function pointers, so they reach the test's state through the
    // data pointer given at registration.
    static const GDBusInterfaceVTable manager{
        [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method, GVariant* parameters,
           GDBusMethodInvocation* invocation, gpointer data) {
          auto* logind = static_cast<Logind*>(data);
          logind->asked.emplace_back(method);
          if (g_str_equal(method, "GetSession")) {
            const gchar* id = nullptr;
            // The "&s" format lends the string from the parameters, so it is not freed.
            g_variant_get(parameters, "(&s)", &id);
            // An id that does not match falls through to the error at the end, so the call is
            // answered exactly once on each path.
            if (logind->known_id && *logind->known_id == id) {
              g_dbus_method_invocation_return_value(invocation,
                                                    g_variant_new("(o)", session_path(id).c_str()));
              return;
            }
          } else if (logind->knows_this_process) {
            // The process id sent is not looked at: the answer is session c7 whenever the process
            // counts as known.
            g_dbus_method_invocation_return_value(invocation, g_variant_new("(o)", session_path("c7").c_str()));
            return;
          }
          g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.login1.NoSuchSession",
                                                     "No such session");
        },
        nullptr, nullptr, {}};
    // Reads the flag at the moment of the request, so a test can set it before the watch starts
    // and have the first reading find it locked.
    static const GDBusInterfaceVTable session{
        nullptr,
        [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GError**,
           gpointer data) -> GVariant* { return g_variant_new_boolean(static_cast<Logind*>(data)->locked); },
        nullptr, {}};
    manager_id_ = g_dbus_connection_register_object(bus_.logind.get(), "/org/freedesktop/login1", node_->interfaces[0],
                                                    &manager, &logind, nullptr, nullptr);
    // Both sessions exist in every test, so the watcher has to go by the manager's answer and
    // cannot succeed merely because there is one session.
    for (const char* id : {"c2", "c7"})
      session_ids_.push_back(g_dbus_connection_register_object(bus_.logind.get(), session_path(id).c_str(),
                                                               node_->interfaces[1], &session, &logind, nullptr,
                                                               nullptr));
  }
  void TearDown() override {
    if (previous_id_) setenv("XDG_SESSION_ID", previous_id_->c_str(), 1);
    else unsetenv("XDG_SESSION_ID");
    // Also runs after a skipped or failed SetUp, so each part is undone only if it was set up. The
    // objects go before the bus, as unregistering needs the connection.
    if (bus_.logind) {
      if (manager_id_) g_dbus_connection_unregister_object(bus_.logind.get(), manager_id_);
      for (guint id : session_ids_) g_dbus_connection_unregister_object(bus_.logind.get(), id);
    }
    if (node_) g_dbus_node_info_unref(node_);
    bus_.down();
  }

  // LockedHint changes as logind tells it, from `from`.
  void tell_locked(GDBusConnection* from, const std::string& path, bool locked) {
    // Only logind's own word changes the property; after a signal from the impostor, a fresh
    // reading would still say unlocked.
    if (from == bus_.logind.get()) logind.locked = locked;
    GVariantBuilder changed;
    g_variant_builder_init(&changed, G_VARIANT_TYPE("a{sv}"));
    g_variant_builder_add(&changed, "{sv}", "LockedHint", g_variant_new_boolean(locked));
    // The null destination makes this a broadcast, which reaches a watcher only through a matching
    // subscription. The tuple names the interface, the changed properties and an empty list of
    // invalidated ones.
    g_dbus_connection_emit_signal(from, nullptr, path.c_str(), "org.freedesktop.DBus.Properties",
                                  "PropertiesChanged",
                                  g_variant_new("(sa{sv}as)", "org.freedesktop.login1.Session", &changed, nullptr),
                                  nullptr);
    // Sends the queued signal out now, so that the wait that follows on the watcher's side is not
    // for a message still held here.
    g_dbus_connection_flush_sync(from, nullptr, nullptr);
  }

  Logind logind;
  PrivateBus bus_;
  GDBusNodeInfo* node_ = nullptr;
  guint manager_id_ = 0;
  std::vector<guint> session_ids_;
  std::optional<std::string> previous_id_;
};

TEST_F(LockWatchOnBus, TheSessionOfXdgSessionIdIsFollowedThroughItsLocksAndUnlocks) {
  setenv("XDG_SESSION_ID", "c2", 1);
  logind.known_id = "c2";
  // Both lookups would succeed, with c2 and c7, so the single GetSession call below shows that the
  // id from the environment comes first.
  logind.knows_this_process = true;
  StandInWindow window;
  LockFollower follower(window);
  LockWatch watch(follower);
  watch.watch(bus_.watched.get());
  ASSERT_TRUE(spin_until([&] { return !watch.session_path().empty(); }));
  EXPECT_EQ(watch.session_path(), session_path("c2"));
  EXPECT_EQ(logind.asked, std::vector<std::string>{"GetSession"});
  settle();  // the first reading of LockedHint: unlocked, nothing to do
  EXPECT_TRUE(window.calls.empty());
  tell_locked(bus_.logind.get(), session_path("c2"), true);
  // Waiting here before the unlock makes sure that the two changes are seen one by one.
  ASSERT_TRUE(spin_until([&] { return window.calls.size() == 1; }));
  tell_locked(bus_.logind.get(), session_path("c2"), false);
  ASSERT_TRUE(spin_until([&] { return window.calls.size() == 2; }));
  EXPECT_EQ(window.calls, (std::vector<std::string>{"hide", "show"}));
}

TEST_F(LockWatchOnBus, AnUnknownSessionIdFallsBackToTheSessionOfThisProcess) {
  // No known id is set, so GetSession fails and the watcher has to ask by process id.
  setenv("XDG_SESSION_ID", "stale", 1);
  logind.knows_this_process = true;
  // Locked already when the watch starts: hidden at once.
  logind.locked = true;
  StandInWindow window;
  LockFollower follower(window);
  LockWatch watch(follower);
  watch.watch(bus_.watched.get());
  // No signal is sent in this test, so the hide can only come from the first reading of
  // LockedHint.
  ASSERT_TRUE(spin_until([&] { return window.calls.size() == 1; }));
  EXPECT_EQ(watch.session_path(), session_path("c7"));
  EXPECT_EQ(logind.asked, (std::vector<std::string>{"GetSession", "GetSessionByPID"}));
  EXPECT_EQ(window.calls, std::vector<std::string>{"hide"});
}

TEST_F(LockWatchOnBus, NoSessionMeansUnlockedAndNothingIsHeard) {
  unsetenv("XDG_SESSION_ID");
  StandInWindow window;
  LockFollower follower(window);
  LockWatch watch(follower);
  watch.watch(bus_.watched.get());
  ASSERT_TRUE(spin_until([&] { return logind.asked.size() == 1; }));
  // Without the variable there is no id to ask for, so GetSession is skipped.
  EXPECT_EQ(logind.asked, std::vector<std::string>{"GetSessionByPID"});
  tell_locked(bus_.logind.get(), session_path("c7"), true);
  // That something does not happen cannot be waited for, so the loop is given time in which a
  // wrong reaction would show.
  settle();
  EXPECT_TRUE(watch.session_path().empty());
  EXPECT_TRUE(window.calls.empty());
  EXPECT_FALSE(follower.locked());
}

TEST_F(LockWatchOnBus, ALockToldByAnotherPeerChangesNothing) {
  unsetenv("XDG_SESSION_ID");
  logind.knows_this_process = true;
  StandInWindow window;
  LockFollower follower(window);
  LockWatch watch(follower);
  watch.watch(bus_.watched.get());
  ASSERT_TRUE(spin_until([&] { return !watch.session_path().empty(); }));
  // Lets the first reading of LockedHint finish, so that what follows concerns the impostor's
  // signal alone.
  settle();
  // Path, interface and content equal those of a real change; only the sender differs.
  tell_locked(bus_.impostor.get(), session_path("c7"), true);
  settle();
  EXPECT_TRUE(window.calls.empty());
  // logind itself is still heard afterwards.
  tell_locked(bus_.logind.get(), session_path("c7"), true);
  // Shows that the silence before came from the sender and not from a subscription that hears
  // nothing.
  ASSERT_TRUE(spin_until([&] { return window.calls.size() == 1; }));
}

}  // namespace
}  // namespace tessarel
