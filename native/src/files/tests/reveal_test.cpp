// Showing a file in the file manager over a private session bus: a file
// manager of our own owns org.freedesktop.FileManager1 and notes what it
// was asked to show.

#include <gio/gio.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "files/desktop.h"
#include "temp_folder.h"

namespace tessarel::testing {
namespace {

// GDBus checks an incoming call against these argument types and refuses a mismatch itself, so
// on_call can unpack an array of strings and one string without checking.
constexpr const char* interface_xml =
    "<node><interface name='org.freedesktop.FileManager1'>"
    "<method name='ShowItems'><arg type='as' direction='in'/><arg type='s' direction='in'/></method>"
    "</interface></node>";

// A file manager on its own thread and connection, so that the call made
// from the test's thread is answered while that thread waits.
class FakeFileManager {
public:
  FakeFileManager() {
    // Started in the body because thread_ is declared first: run() uses loop_, mutex_ and ready_,
    // which are built after it.
    thread_ = std::thread([this] { run(); });
    std::unique_lock lock(mutex_);
    // Either flag ends the wait, so a missing bus cannot hang the test. The predicate also covers
    // a notification that came before the wait began.
    ready_.wait(lock, [&] { return owned_ || failed_; });
  }
  ~FakeFileManager() {
    // run() leaves its loop only once told to quit, so the quit has to come before the join. The
    // loop is released by run() itself, on its own thread.
    g_main_loop_quit(loop_);
    thread_.join();
  }
  bool owned() {
    std::lock_guard lock(mutex_);
    return owned_;
  }
  // Hands out a copy made under the lock, since on_call appends from the other thread.
  std::vector<std::string> shown() {
    std::lock_guard lock(mutex_);
    return shown_;
  }

private:
  static void on_call(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                      GVariant* parameters, GDBusMethodInvocation* invocation, gpointer self) {
    auto* manager = static_cast<FakeFileManager*>(self);
    if (g_strcmp0(method, "ShowItems") == 0) {
      GVariantIter* uris = nullptr;
      const gchar* startup = nullptr;
      // The iterator is newly allocated and freed below; `&s` only borrows the string from
      // `parameters`.
      g_variant_get(parameters, "(as&s)", &uris, &startup);
      const gchar* uri = nullptr;
      std::lock_guard lock(manager->mutex_);
      while (g_variant_iter_next(uris, "&s", &uri)) manager->shown_.push_back(uri);
      g_variant_iter_free(uris);
    }
    // ShowItems returns nothing, hence the null result. The reply goes out after the URIs are
    // stored, so a caller that waited for it finds them in shown().
    g_dbus_method_invocation_return_value(invocation, nullptr);
  }
  static void on_name(GDBusConnection*, const gchar*, gpointer self) {
    auto* manager = static_cast<FakeFileManager*>(self);
    std::lock_guard lock(manager->mutex_);
    manager->owned_ = true;
    manager->ready_.notify_all();
  }
  static void on_lost(GDBusConnection*, const gchar*, gpointer self) {
    auto* manager = static_cast<FakeFileManager*>(self);
    std::lock_guard lock(manager->mutex_);
    manager->failed_ = true;
    manager->ready_.notify_all();
  }

  void run() {
    GMainContext* context = g_main_context_new();
    // GDBus delivers method calls and name callbacks to the context that is thread-default when
    // they are registered. Pushed later, they would go to the default context, which nothing runs
    // here.
    g_main_context_push_thread_default(context);
    loop_ = g_main_loop_new(context, FALSE);
    gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    // The message bus flag makes GDBus introduce itself to the bus and get a unique name, without
    // which no well-known name can be owned.
    GDBusConnection* connection =
        address ? g_dbus_connection_new_for_address_sync(
                      address,
                      GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                           G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
                      nullptr, nullptr, nullptr)
                : nullptr;
    g_free(address);
    guint owner = 0;
    if (connection != nullptr) {
      GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(interface_xml, nullptr);
      static const GDBusInterfaceVTable vtable = {on_call, nullptr, nullptr, {}};
      // The object is registered before the name is requested, so whoever sees the name finds the
      // object behind it.
      g_dbus_connection_register_object(connection, "/org/freedesktop/FileManager1", node->interfaces[0], &vtable,
                                        this, nullptr, nullptr);
      g_dbus_node_info_unref(node);
      owner = g_bus_own_name_on_connection(connection, "org.freedesktop.FileManager1", G_BUS_NAME_OWNER_FLAGS_NONE,
                                           on_name, on_lost, this, nullptr);
    } else {
      // No name request will report anything here, so the constructor is woken by hand with
      // failed_ set.
      on_lost(nullptr, nullptr, this);
    }
    g_main_loop_run(loop_);
    // Zero means no name was requested. The name is given up while the connection is still held.
    if (owner != 0) g_bus_unown_name(owner);
    if (connection != nullptr) g_object_unref(connection);
    g_main_loop_unref(loop_);
    g_main_context_pop_thread_default(context);
    g_main_context_unref(context);
  }

  std::thread thread_;
  // Set by run() before on_name or on_lost can report, so it is in place once the constructor's
  // wait ends.
  GMainLoop* loop_ = nullptr;
  std::mutex mutex_;
  std::condition_variable ready_;
  bool owned_ = false, failed_ = false;
  std::vector<std::string> shown_;
};

TEST(RevealInFolder, AsksTheFileManagerToShowTheFile) {
  FakeFileManager manager;
  ASSERT_TRUE(manager.owned()) << "no session bus to own the file manager's name on";
  TempFolder folder;
  auto file = folder.write("a b.pdf", "%PDF");
  auto shown = reveal_in_folder(file.string());
  ASSERT_TRUE(shown) << shown.error();
  // The whole list is compared, so exactly one URI must arrive: the space in "a b.pdf" becomes %20
  // and the slashes stay.
  EXPECT_EQ(manager.shown(), std::vector<std::string>{"file://" + folder.path().string() + "/a%20b.pdf"});
}

}  // namespace
}  // namespace tessarel::testing
