#pragma once
// The window shell on GTK 3 and WebKitGTK: the windows of the built-in
// configuration, each with a web view on the embedded front end served on
// the app's own scheme, and the bridge between the page and the native
// side (commands in, events out).

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/app_state.h"
#include "base/bridge.h"
#include "app/built_in_context.h"
#include "base/gobject.h"
#include "window/close_guard.h"
#include "window/file_drop.h"
#include "window/lock_watch.h"
#include "window/pinch_zoom.h"
#include "window/shell_services.h"

namespace tessarel {

/// The event a close request of the main window sends its page (payload
/// null). The page answers `close_heard` and either destroys the window
/// or keeps it.
inline constexpr const char* kCloseRequestedEvent = "tessarel://close-requested";

class Shell final : public EventEmitter,
                    public MainThread,
                    public ServiceHost,
                    public WebViewVisibility,
                    private CloseDoor {
public:
  /// `automated`: the process was started by WebKit's WebDriver, so the
  /// web view must be created as controlled by automation (a property that
  /// can only be set when the view is made).
  Shell(const BuiltInContext& context, AppState& state, CommandDispatcher& commands, bool automated);
  ~Shell() override;
  Shell(const Shell&) = delete;
  Shell& operator=(const Shell&) = delete;

  /// Creates the main window "main" from the configuration, with the close
  /// guard on it, and loads the page. Main thread only.
  void create_main_window();

  /// The main window, or null once it is gone.
  GtkWindow* main_window() const { return window_; }

  /// Called once the main window is destroyed (the shell then ends the loop).
  void on_main_window_gone(std::function<void()> handler) { on_gone_ = std::move(handler); }

  /// Called on the main thread each time the main window gains (true) or
  /// loses (false) the keyboard focus.
  void on_focus_changed(std::function<void(bool gained)> handler) { on_focus_ = std::move(handler); }

  /// Shows or hides the main window's web view (the page's visibility
  /// follows); nothing without a main window. Main thread only.
  void set_webview_visible(bool visible) override;

  /// Called on the main thread with the address of each navigation or new
  /// window the shell refuses, once it has refused it.
  void on_navigation_refused(std::function<void(std::string_view uri)> handler) { on_refused_ = std::move(handler); }

  /// Test builds: a touchpad pinch with the running scales `scales` (after a
  /// begin at 1, then an end). `as_events`: as touchpad events delivered to
  /// the web view's window the way the display server's are, else straight
  /// to the pinch handler. Main thread only.
  void feed_pinch(const std::vector<double>& scales, bool as_events);
  /// The token this run's top frame carries (for the test commands).
  const std::string& bridge_token() const { return token_; }
  /// The Content-Security-Policy the pages are served with from now on
  /// (`kPagePolicy` until this is called). Before the page loads.
  void set_page_policy(std::string policy) { page_policy_ = std::move(policy); }

  /// Calls `changed` on the main thread each time the page begins (true)
  /// or ceases (false) to listen for `event`; a page loaded anew listens
  /// for nothing until it says so.
  void on_listening(std::string event, std::function<void(bool listening)> changed);

  bool emit(std::string_view event, std::string json_payload,
            std::optional<std::string> window_label = std::nullopt) override;
  void post(std::function<void()> work) override;

private:
  struct PendingRequest;

  static void on_scheme_request(WebKitURISchemeRequest* request, gpointer self);
  static gboolean on_decide_policy(WebKitWebView* view, WebKitPolicyDecision* decision,
                                   WebKitPolicyDecisionType type, gpointer self);
  static GtkWidget* on_create(WebKitWebView* view, WebKitNavigationAction* action, gpointer self);
  static gboolean on_permission_request(WebKitWebView* view, WebKitPermissionRequest* request, gpointer self);
  static void on_close(WebKitWebView* view, gpointer self);
  static void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer self);
  static void on_web_process_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason,
                                        gpointer self);
  static void on_page_title(WebKitWebView* view, GParamSpec* spec, gpointer self);
  static void on_window_destroy(GtkWidget* widget, gpointer self);
  static gboolean on_delete_event(GtkWidget* widget, GdkEvent* event, gpointer self);
  static gboolean on_focus_event(GtkWidget* widget, GdkEventFocus* event, gpointer self);
  static void on_automation_started(WebKitWebContext* context, WebKitAutomationSession* session,
                                    gpointer self);
  static WebKitWebView* on_automation_create_view(WebKitAutomationSession* session, gpointer self);

  void serve(WebKitURISchemeRequest* request);
  void handle_command(WebKitURISchemeRequest* request, std::string name);
  void run_service(CommandRequest request, Resolver resolve);

  // What the services need of the shell.
  void add_listener(std::string id, std::string event) override;
  void remove_listener(const std::string& id) override;
  void deliver(const std::string& event, const std::string& payload) override;
  void destroy_window_later() override;

  // What the close guard needs of the shell.
  std::uint64_t current_window() override { return window_number_; }
  bool ask_page() override { return deliver_heard(kCloseRequestedEvent, "null"); }
  void destroy_window(std::uint64_t window) override;
  void after(std::chrono::milliseconds delay, std::function<void()> check) override;

  void forget_listeners();
  void tell_listening();

  /// Hands an event to the page's listeners now; false when none listens.
  bool deliver_heard(const std::string& event, const std::string& payload);

  const BuiltInContext& context_;
  AppState& state_;
  CommandDispatcher& commands_;
  const bool automated_;
  const std::string token_;
  std::string page_policy_;

  GRef<WebKitWebContext> web_context_;
  GtkWindow* window_ = nullptr;     // owned by GTK while shown
  WebKitWebView* view_ = nullptr;   // owned by the window
  /// Counts the main windows made; the current one has this number.
  std::uint64_t window_number_ = 0;
  /// Times the page was loaded again after its web process died; a page
  /// that kills its process each time it loads is not loaded for ever.
  int page_restarts_ = 0;
  CloseGuard close_guard_;
  std::unique_ptr<PinchZoom> pinch_;
  std::unique_ptr<FileDrop> file_drop_;
  std::function<void()> on_gone_;
  std::function<void(std::string_view)> on_refused_;
  std::function<void(bool)> on_focus_;

  /// Events the page listens for: listener id → event name. Cleared when
  /// a new page loads.
  std::map<std::string, std::string> listeners_;
  struct ListeningWatch {
    std::string event;
    std::function<void(bool)> changed;
    bool listening;
  };
  std::vector<ListeningWatch> listening_watches_;
  /// Tells callbacks posted from other threads that the shell is gone.
  std::shared_ptr<std::atomic<bool>> alive_;
};

}  // namespace tessarel
