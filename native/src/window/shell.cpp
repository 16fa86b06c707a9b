/*
 * Runs the application's window: a GTK window around one WebKit view whose page and commands are
 * answered by the program itself. The constructor prepares the web context and its scheme;
 * create_main_window() then builds the view, the window and their handlers, and can do so again
 * once a window has been destroyed. A request enters at serve() and becomes either an asset or a
 * command, which passes the origin and token checks before a service or the dispatcher gets it.
 * Answers and events return through the main loop, where posted jobs first look at alive_.
 */
#include "window/shell.h"

#include <algorithm>

#include <libsoup/soup.h>

#include <nlohmann/json.hpp>

#include "window/asset_server.h"
#include "window/bridge_script.h"
#include "window/drag_message.h"
#include "window/permissions.h"
#include "window/request_guard.h"
#include "window/shell_services.h"

namespace tessarel {

namespace {

using Json = nlohmann::json;

constexpr std::string_view kServicePrefix = "plugin:";

// `policy`: the Content-Security-Policy of a page; empty for other answers.
void finish(WebKitURISchemeRequest* request, int status, const std::string& type, const std::string& body,
            const std::string& policy = std::string()) {
  // g_bytes_new copies the body, so the response can be read after the caller's string is gone.
  GBytesPtr bytes(g_bytes_new(body.data(), body.size()));
  auto stream = g_ref_adopt(g_memory_input_stream_new_from_bytes(bytes.get()));
  auto response = g_ref_adopt(webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(body.size())));
  webkit_uri_scheme_response_set_status(response.get(), static_cast<guint>(status), nullptr);
  webkit_uri_scheme_response_set_content_type(response.get(), type.c_str());
  // Given headers replace the content type set above, so it goes in again.
  // Nothing the page asks for may be kept: every answer comes from the program.
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", type.c_str());
  soup_message_headers_append(headers, "Cache-Control", "no-store");
  if (!policy.empty()) soup_message_headers_append(headers, "Content-Security-Policy", policy.c_str());
  webkit_uri_scheme_response_set_http_headers(response.get(), headers);  // takes ownership
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

// The page can tell success from failure by the status, 200 or 400, and JSON from raw bytes by the
// content type.
void finish_answer(WebKitURISchemeRequest* request, const CommandAnswer& answer) {
  switch (answer.kind) {
    case CommandAnswer::Kind::Json:
      finish(request, 200, "application/json", answer.body);
      break;
    case CommandAnswer::Kind::Bytes:
      finish(request, 200, "application/octet-stream", answer.body);
      break;
    case CommandAnswer::Kind::Error:
      finish(request, 400, "application/json", error_json(answer.failure()));
      break;
  }
}

std::optional<std::string> header(SoupMessageHeaders* headers, const char* name) {
  if (!headers) return std::nullopt;
  const char* value = soup_message_headers_get_one(headers, name);
  if (!value) return std::nullopt;
  return std::string(value);
}

std::string read_all(GInputStream* stream) {
  if (!stream) return {};
  auto out = g_ref_adopt(g_memory_output_stream_new_resizable());
  GError* raw = nullptr;
  g_output_stream_splice(out.get(), stream,
                         static_cast<GOutputStreamSpliceFlags>(G_OUTPUT_STREAM_SPLICE_CLOSE_SOURCE |
                                                               G_OUTPUT_STREAM_SPLICE_CLOSE_TARGET),
                         nullptr, &raw);
  GErrorPtr error(raw);
  auto* memory = G_MEMORY_OUTPUT_STREAM(out.get());
  return std::string(static_cast<const char*>(g_memory_output_stream_get_data(memory)),
                     g_memory_output_stream_get_data_size(memory));
}

// Runs fn once on the main loop and may be called from any thread. std::function needs a callable
// that can be copied, so what a job captures must be copyable too. The job is owned by the idle
// source: its destroy function frees it after the run, or when the source is dropped without
// running.
template <typename Fn>
void post_to_main(Fn fn) {
  using Job = std::function<void()>;
  auto job = std::make_unique<Job>(std::move(fn));
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        (*static_cast<Job*>(data))();
        return G_SOURCE_REMOVE;
      },
      job.release(), [](gpointer data) { std::unique_ptr<Job>(static_cast<Job*>(data)); });
}

// The page draws its own menus; the engine's (Reload, Inspect, Back) never
// shows, even where the page did not prevent the press.
gboolean refuse_engine_menu(WebKitWebView*, WebKitContextMenu*, GdkEvent*, WebKitHitTestResult*, gpointer) {
  return TRUE;
}

}  // namespace

// A command request waiting for its answer. Copies of the resolver share it, and it holds a
// reference on the WebKit request, so the request stays alive until the last copy is gone, however
// late the answer comes.
struct Shell::PendingRequest {
  GRef<WebKitURISchemeRequest> request;
  std::atomic<bool> answered{false};
};

// The token is drawn once for the shell, so a window built later carries the same one. Posted jobs
// watch alive_ through weak pointers, since they may still be queued when the shell goes.
Shell::Shell(const BuiltInContext& context, AppState& state, CommandDispatcher& commands, bool automated)
    : context_(context),
      state_(state),
      commands_(commands),
      automated_(automated),
      token_(new_bridge_token()),
      page_policy_(kPagePolicy),
      close_guard_(state.close_requests, state.close_acknowledged, *this),
      alive_(std::make_shared<std::atomic<bool>>(true)) {
  GRef<WebKitWebsiteDataManager> data;
  // With a data folder "/d" the page's storage goes to "/d/webview". The cache goes to the user's
  // cache folder, or to "/d/webview-cache" if that is not known. Without a data folder the page's
  // storage stays in memory.
  if (state_.data_dir) {
    const std::string base = (*state_.data_dir / "webview").string();
    std::string cache = base + "-cache";
    if (const char* c = g_get_user_cache_dir(); c && *c)
      cache = std::string(c) + "/tessarel/webview";
    data = g_ref_adopt(webkit_website_data_manager_new("base-data-directory", base.c_str(),
                                                       "base-cache-directory", cache.c_str(), nullptr));
  } else {
    data = g_ref_adopt(webkit_website_data_manager_new_ephemeral());
  }
  web_context_ = g_ref_adopt(webkit_web_context_new_with_website_data_manager(data.get()));
  webkit_web_context_register_uri_scheme(web_context_.get(), std::string(kAppScheme).c_str(),
                                         &Shell::on_scheme_request, this, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(web_context_.get());
  webkit_security_manager_register_uri_scheme_as_secure(security, std::string(kAppScheme).c_str());
  if (automated_) {
    webkit_web_context_set_automation_allowed(web_context_.get(), TRUE);
    g_signal_connect(web_context_.get(), "automation-started", G_CALLBACK(&Shell::on_automation_started), this);
  }
}

Shell::~Shell() {
  // First, so that jobs still in the queue do nothing when their turn comes.
  alive_->store(false);
  if (window_) {
    // Without these handlers the window goes quietly: on_window_destroy() does not run, and
    // on_gone_ is not called from the destructor.
    g_signal_handlers_disconnect_by_data(window_, this);
    gtk_widget_destroy(GTK_WIDGET(window_));
  }
}

// Builds the view first, then the window that takes it in. Does nothing while a window exists or
// when no window is configured.
void Shell::create_main_window() {
  if (window_ || context_.windows.empty()) return;
  const WindowConfig& config = context_.windows.front();

  auto content = g_ref_adopt(webkit_user_content_manager_new());
  // Injected at document start, so the bridge is in place before the page's own scripts run, and
  // in the top frame only, as it carries the token.
  auto script = webkit_user_script_new(bridge_script(token_).c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                       WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content.get(), script);
  webkit_user_script_unref(script);

  // These three properties can be set only while the view is being constructed, hence
  // g_object_new.
  view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", web_context_.get(),
                                       "user-content-manager", content.get(),
                                       "is-controlled-by-automation", automated_ ? TRUE : FALSE, nullptr));
  WebKitSettings* settings = webkit_web_view_get_settings(view_);
  webkit_settings_set_enable_developer_extras(settings, FALSE);
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  if (g_getenv("TESSAREL_PAGE_CONSOLE")) webkit_settings_set_enable_write_console_messages_to_stdout(settings, TRUE);

  g_signal_connect(view_, "decide-policy", G_CALLBACK(&Shell::on_decide_policy), this);
  g_signal_connect(view_, "create", G_CALLBACK(&Shell::on_create), this);
  g_signal_connect(view_, "permission-request", G_CALLBACK(&Shell::on_permission_request), this);
  g_signal_connect(view_, "close", G_CALLBACK(&Shell::on_close), this);
  g_signal_connect(view_, "load-changed", G_CALLBACK(&Shell::on_load_changed), this);
  g_signal_connect(view_, "web-process-terminated", G_CALLBACK(&Shell::on_web_process_terminated), this);
  g_signal_connect(view_, "notify::title", G_CALLBACK(&Shell::on_page_title), this);
  g_signal_connect(view_, "context-menu", G_CALLBACK(&refuse_engine_menu), nullptr);
  pinch_ = std::make_unique<PinchZoom>(*this);
  pinch_->attach(view_);
  file_drop_ = std::make_unique<FileDrop>([this](std::string payload) { deliver(kWindowDragEvent, payload); });
  file_drop_->attach(view_);

  window_ = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  gtk_window_set_title(window_, config.title.c_str());
  gtk_window_set_default_size(window_, config.width, config.height);
  GdkGeometry hints{};
  hints.min_width = config.min_width;
  hints.min_height = config.min_height;
  gtk_window_set_geometry_hints(window_, nullptr, &hints, GDK_HINT_MIN_SIZE);
  gtk_window_set_resizable(window_, config.resizable);
  gtk_window_set_decorated(window_, config.decorations);
  // The pixbuf points at the icon's bytes and copies none, so context_.icon_rgba has to stay in
  // place as long as the icon is used. Eight bits for each of four channels make four bytes a
  // pixel, so a row is kIconSide * 4 bytes.
  auto icon = g_ref_adopt(gdk_pixbuf_new_from_data(context_.icon_rgba.data(), GDK_COLORSPACE_RGB, TRUE, 8,
                                                   kIconSide, kIconSide, kIconSide * 4, nullptr, nullptr));
  gtk_window_set_icon(window_, icon.get());
  // A new widget has a floating reference, which the container takes: from here the window owns
  // the view, and view_ is a plain pointer that on_window_destroy() clears.
  gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
  g_signal_connect(window_, "destroy", G_CALLBACK(&Shell::on_window_destroy), this);
  // Every main window, the one rebuilt for a later launch too, asks its page
  // before it closes.
  g_signal_connect(window_, "delete-event", G_CALLBACK(&Shell::on_delete_event), this);
  g_signal_connect(window_, "focus-in-event", G_CALLBACK(&Shell::on_focus_event), this);
  g_signal_connect(window_, "focus-out-event", G_CALLBACK(&Shell::on_focus_event), this);
  // Gives each window its own number. destroy_window() compares it, so a request made for one
  // window and carried out after the next was built hits nothing.
  ++window_number_;

  const std::string uri = std::string(kAppOrigin) + "/" + config.page;
  webkit_web_view_load_uri(view_, uri.c_str());
  if (config.visible) gtk_widget_show_all(GTK_WIDGET(window_));
  if (config.focus) gtk_window_present(window_);
}

void Shell::set_webview_visible(bool visible) {
  if (!window_ || !view_) return;
  gtk_widget_set_visible(GTK_WIDGET(view_), visible);
}

gboolean Shell::on_focus_event(GtkWidget*, GdkEventFocus* event, gpointer self) {
  auto* shell = static_cast<Shell*>(self);
  if (shell->on_focus_) shell->on_focus_(event->in != 0);
  return FALSE;  // GTK's own focus handling goes on
}

// Plays a made-up touchpad pinch. Scales 1.1 and 1.3 become begin 1.0, update 1.1, update 1.3, end
// 1.3; the end repeats the last scale and so adds no further step. An empty list gives begin and
// end at 1.0. With as_events false the phases go straight to the handler, otherwise through GTK as
// events.
void Shell::feed_pinch(const std::vector<double>& scales, bool as_events) {
  if (!pinch_ || !view_) return;
  std::vector<std::pair<GdkTouchpadGesturePhase, double>> phases{{GDK_TOUCHPAD_GESTURE_PHASE_BEGIN, 1.0}};
  for (double s : scales) phases.emplace_back(GDK_TOUCHPAD_GESTURE_PHASE_UPDATE, s);
  phases.emplace_back(GDK_TOUCHPAD_GESTURE_PHASE_END, scales.empty() ? 1.0 : scales.back());
  if (!as_events) {
    for (const auto& [phase, scale] : phases) pinch_->touchpad(phase, scale);
    return;
  }
  GdkWindow* window = gtk_widget_get_window(GTK_WIDGET(view_));
  if (!window) return;
  GdkSeat* seat = gdk_display_get_default_seat(gdk_window_get_display(window));
  const int w = gdk_window_get_width(window);
  const int h = gdk_window_get_height(window);
  for (const auto& [phase, scale] : phases) {
    GdkEvent* event = gdk_event_new(GDK_TOUCHPAD_PINCH);
    // The event owns a reference on its window, which gdk_event_free() gives back; without this
    // one it would release a reference held by someone else.
    event->touchpad_pinch.window = GDK_WINDOW(g_object_ref(window));
    event->touchpad_pinch.send_event = TRUE;
    event->touchpad_pinch.phase = static_cast<gint8>(phase);
    event->touchpad_pinch.n_fingers = 2;
    event->touchpad_pinch.time = static_cast<guint32>(g_get_monotonic_time() / 1000);
    event->touchpad_pinch.x = w / 2.0;
    event->touchpad_pinch.y = h / 2.0;
    event->touchpad_pinch.scale = scale;
    if (seat) gdk_event_set_device(event, gdk_seat_get_pointer(seat));
    // Through the whole of GTK's delivery, as an event from the display
    // server goes: grabs, the gestures of the capture phase, then the view.
    gtk_main_do_event(event);
    gdk_event_free(event);  // also drops the window reference
  }
}

// Clears the window, the view and their helpers before on_gone_ is called, so that callback finds
// the shell without a window and able to build another. Watchers of events hear that nobody
// listens any more.
void Shell::on_window_destroy(GtkWidget*, gpointer self) {
  auto* shell = static_cast<Shell*>(self);
  shell->window_ = nullptr;
  shell->view_ = nullptr;
  shell->pinch_.reset();
  shell->file_drop_.reset();
  shell->forget_listeners();
  if (shell->on_gone_) shell->on_gone_();
}

gboolean Shell::on_delete_event(GtkWidget*, GdkEvent*, gpointer self) {
  static_cast<Shell*>(self)->close_guard_.on_close_request();
  return TRUE;  // the page decides, or the guard destroys the window
}

void Shell::destroy_window(std::uint64_t window) {
  if (window_ && window == window_number_) gtk_widget_destroy(GTK_WIDGET(window_));
}

// Runs check once on the main loop after the delay, unless the shell is gone by then. The job
// holds a weak pointer, so a waiting timer does not keep the flag alive, and the timer's destroy
// function frees the job.
void Shell::after(std::chrono::milliseconds delay, std::function<void()> check) {
  using Job = std::function<void()>;
  std::weak_ptr<std::atomic<bool>> alive = alive_;
  auto job = std::make_unique<Job>([alive, check = std::move(check)] {
    if (auto a = alive.lock(); a && *a) check();
  });
  g_timeout_add_full(
      G_PRIORITY_DEFAULT, static_cast<guint>(delay.count()),
      [](gpointer data) -> gboolean {
        (*static_cast<Job*>(data))();
        return G_SOURCE_REMOVE;
      },
      job.release(), [](gpointer data) { std::unique_ptr<Job>(static_cast<Job*>(data)); });
}

// The page closed itself. Destroying the window directly raises no delete-event, so the close
// guard is not asked.
void Shell::on_close(WebKitWebView*, gpointer self) {
  auto* shell = static_cast<Shell*>(self);
  if (shell->window_) gtk_widget_destroy(GTK_WIDGET(shell->window_));
}

void Shell::on_page_title(WebKitWebView* view, GParamSpec*, gpointer self) {
  auto* shell = static_cast<Shell*>(self);
  if (!shell->window_ || shell->context_.windows.empty()) return;
  // The window is named after the document the page shows; a page without
  // a title of its own leaves the configured one.
  const char* title = webkit_web_view_get_title(view);
  const std::string& configured = shell->context_.windows.front().title;
  gtk_window_set_title(shell->window_, title && *title ? title : configured.c_str());
}

void Shell::on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
  // A new page has none of the old page's listeners.
  if (event == WEBKIT_LOAD_COMMITTED) static_cast<Shell*>(self)->forget_listeners();
}

// The page's web process died (it crashed, or ran out of memory): the
// window would stay blank with the user's open documents gone. The page is
// loaded again; on its start it offers the recovery copies it kept.
void Shell::on_web_process_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason,
                                      gpointer self) {
  auto* shell = static_cast<Shell*>(self);
  if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) return;  // ended on purpose
  constexpr int kMostRestarts = 5;
  // Deaths one to five load the page again and the sixth just leaves a warning, so a page that
  // dies on every start cannot reload forever.
  if (shell->page_restarts_ >= kMostRestarts) {
    g_warning("the page's web process died again; it is not loaded a %dth time", kMostRestarts + 1);
    return;
  }
  ++shell->page_restarts_;
  g_warning("the page's web process %s; loading the page again",
            reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT ? "ran out of memory" : "died");
  shell->forget_listeners();
  const std::string uri = std::string(kAppOrigin) + "/" +
                          (shell->context_.windows.empty() ? std::string("index.html")
                                                           : shell->context_.windows.front().page);
  webkit_web_view_load_uri(view, uri.c_str());
}

gboolean Shell::on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                 WebKitPolicyDecisionType type, gpointer self) {
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION &&
      type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION)
    return FALSE;
  // Other origins are opened nowhere: not in the window, not in a new one.
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  // A request for a new window is refused even for the application's own address, because only the
  // navigation type gets past this test.
  if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && uri && navigation_allowed(uri)) {
    webkit_policy_decision_use(decision);
  } else {
    g_debug("navigation to %s refused", uri ? uri : "(none)");
    webkit_policy_decision_ignore(decision);
    auto* shell = static_cast<Shell*>(self);
    if (shell->on_refused_) shell->on_refused_(uri ? uri : "");
  }
  return TRUE;
}

gboolean Shell::on_permission_request(WebKitWebView* view, WebKitPermissionRequest* request, gpointer) {
  // A bound paste reads the clipboard, which WebKit asks about first: the
  // application's own page is granted it, any other page refused. Other
  // requests keep WebKit's own answer.
  if (!WEBKIT_IS_CLIPBOARD_PERMISSION_REQUEST(request)) return FALSE;
  const char* uri = webkit_web_view_get_uri(view);
  if (uri && clipboard_read_allowed(uri)) {
    webkit_permission_request_allow(request);
  } else {
    g_debug("clipboard read by %s refused", uri ? uri : "(none)");
    webkit_permission_request_deny(request);
  }
  return TRUE;
}

GtkWidget* Shell::on_create(WebKitWebView*, WebKitNavigationAction* action, gpointer self) {
  // No page opens a window of its own.
  auto* shell = static_cast<Shell*>(self);
  if (shell->on_refused_) {
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    shell->on_refused_(uri ? uri : "");
  }
  return nullptr;
}

void Shell::on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer self) {
  auto* shell = static_cast<Shell*>(self);
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, shell->context_.package.short_name.c_str());
  const SemVer& v = shell->context_.package.version;
  webkit_application_info_set_version(info, static_cast<guint64>(v.major), static_cast<guint64>(v.minor),
                                      static_cast<guint64>(v.patch));
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  g_signal_connect(session, "create-web-view", G_CALLBACK(&Shell::on_automation_create_view), self);
}

// The driver is given the main view instead of a new one, and the window is built first when there
// is none. Without a configured window the result is null.
WebKitWebView* Shell::on_automation_create_view(WebKitAutomationSession*, gpointer self) {
  auto* shell = static_cast<Shell*>(self);
  if (!shell->view_) shell->create_main_window();
  return shell->view_;
}

void Shell::on_scheme_request(WebKitURISchemeRequest* request, gpointer self) {
  static_cast<Shell*>(self)->serve(request);
}

// Sorts a request by address, then by method. Outside the application's origin everything gets
// 404; a POST must be a command and never falls back to an asset; any other method asks for an
// asset.
void Shell::serve(WebKitURISchemeRequest* request) {
  const char* uri = webkit_uri_scheme_request_get_uri(request);
  const char* method = webkit_uri_scheme_request_get_http_method(request);
  const std::string path = webkit_uri_scheme_request_get_path(request) ? webkit_uri_scheme_request_get_path(request) : "";
  if (!uri || !navigation_allowed(uri)) {
    finish(request, 404, "text/plain; charset=utf-8", "Not found.");
    return;
  }
  if (method && std::string_view(method) == "POST") {
    if (auto name = command_name_from_path(path)) {
      handle_command(request, std::move(*name));
      return;
    }
    finish(request, 404, "text/plain; charset=utf-8", "Not found.");
    return;
  }
  auto asset = serve_asset(*context_.assets, path, [](std::string_view asked, std::string_view tried) {
    g_debug("asset %.*s absent, trying %.*s", static_cast<int>(asked.size()), asked.data(),
            static_cast<int>(tried.size()), tried.data());
  });
  if (!asset) {
    finish(request, 404, "text/plain; charset=utf-8", "Not found.");
    return;
  }
  // Pages and other assets carry the policy; command answers and errors are sent without it.
  finish(request, 200, asset->mime_type, asset->bytes, page_policy_);
}

void Shell::handle_command(WebKitURISchemeRequest* request, std::string name) {
  SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request);
  // Decided before the body is read: a frame of another origin must not
  // make the shell even take its body.
  const auto origin = header(headers, "Origin");
  const auto token = header(headers, std::string(kTokenHeader).c_str());
  if (Status allowed = check_bridge_request(origin, token, token_); !allowed) {
    g_debug("bridge request %s refused: %s", name.c_str(), allowed.error().c_str());
    finish(request, 403, "text/plain; charset=utf-8", allowed.error());
    return;
  }

  CommandRequest command;
  command.name = std::move(name);
  command.window_label = context_.windows.empty() ? "main" : context_.windows.front().label;
  if (headers) {
    soup_message_headers_foreach(
        headers,
        [](const char* key, const char* value, gpointer out) {
          std::string lower(key);
          for (char& c : lower)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
          // The token stays out of the headers that commands get to see.
          if (lower == kTokenHeader) return;
          (*static_cast<std::map<std::string, std::string>*>(out))[lower] = value;
        },
        &command.headers);
  }
  const auto type = command.headers.find("content-type");
  // rfind at position 0 is a prefix test, so "application/json; charset=utf-8" counts as JSON. A
  // request without a content type is taken as bytes.
  command.body_is_bytes = type == command.headers.end() || type->second.rfind("application/json", 0) != 0;
  GRef<GInputStream> body = g_ref_adopt(webkit_uri_scheme_request_get_http_body(request));
  command.body = read_all(body.get());
  // A JSON command sent with no body gets an empty object, so the parsing in run_service()
  // succeeds.
  if (!command.body_is_bytes && command.body.empty()) command.body = "{}";

  auto pending = std::make_shared<PendingRequest>();
  pending->request = g_ref_new(request);
  std::weak_ptr<std::atomic<bool>> alive = alive_;
  // May be called from any thread: the answer is moved to the main loop, where WebKit must be
  // used. If the shell has gone meanwhile, the request is let go unanswered.
  Resolver resolve = [pending, alive](CommandAnswer answer) {
    if (pending->answered.exchange(true)) return;  // answered exactly once
    post_to_main([pending, alive, answer = std::move(answer)] {
      if (auto a = alive.lock(); a && *a) finish_answer(pending->request.get(), answer);
    });
  };

  if (command.name.rfind(kServicePrefix, 0) == 0) {
    const std::string label = command.window_label;
    // The true is earned by now: serve() let in just the application's own address, and the
    // request passed the token check. The one label serves as window and webview label.
    const CallSite site{label, label, true};
    if (Status granted = context_.permissions->check(command.name, site); !granted) {
      resolve(CommandAnswer::error(granted.failure()));
      return;
    }
    run_service(std::move(command), std::move(resolve));
    return;
  }
  // Kept aside because command is moved into dispatch(), and the name is still needed for the
  // error. resolve is passed without a move for the same reason.
  const std::string requested = command.name;
  if (!commands_.dispatch(std::move(command), resolve))
    resolve(CommandAnswer::error(fail(ErrorCode::unknown_command, {{"name", requested}})));
}

// Runs a service command that the permission check has let through. A JSON body must be an object;
// a body of bytes is not parsed, and the handler gets an empty object as arguments.
void Shell::run_service(CommandRequest request, Resolver resolve) {
  Json args = Json::object();
  if (!request.body_is_bytes) {
    args = Json::parse(request.body, nullptr, false);
    if (args.is_discarded() || !args.is_object()) {
      resolve(CommandAnswer::error(
          fail("invalid args for command `" + request.name + "`: the arguments are not a JSON object")));
      return;
    }
  }
  const ServiceEntry* service = find_service(request.name);
  if (!service) {
    // Granted, but this window shell does not offer it.
    resolve(CommandAnswer::error(fail(ErrorCode::unknown_command, {{"name", request.name}})));
    return;
  }
  // The window can be gone while requests of its page are still coming in; handlers marked
  // needs_window can count on window_ not being null.
  if (service->needs_window && !window_) {
    resolve(CommandAnswer::error(fail("The window is gone.")));
    return;
  }
  ServiceCall call{context_, window_, request.name, args, std::move(resolve), &state_.write_places};
  service->handler(*this, call);
}

// Listeners are kept by id, so several may share an event name, and adding an id again replaces
// its event.
void Shell::add_listener(std::string id, std::string event) {
  listeners_[std::move(id)] = std::move(event);
  tell_listening();
}

void Shell::remove_listener(const std::string& id) {
  listeners_.erase(id);
  tell_listening();
}

void Shell::forget_listeners() {
  listeners_.clear();
  tell_listening();
}

// A watch starts as not listening, so changed(true) is called at once when the page already
// listens; changed(false) is not called until a listener has come and gone.
void Shell::on_listening(std::string event, std::function<void(bool)> changed) {
  listening_watches_.push_back(ListeningWatch{std::move(event), std::move(changed), false});
  tell_listening();
}

// Reports changes, not counts: a second listener for the same event makes no call, and neither
// does removing one of two. The new state is stored before changed() runs.
void Shell::tell_listening() {
  for (ListeningWatch& watch : listening_watches_) {
    const bool now = std::any_of(listeners_.begin(), listeners_.end(),
                                 [&](const auto& entry) { return entry.second == watch.event; });
    if (now == watch.listening) continue;
    watch.listening = now;
    watch.changed(now);
  }
}

// Puts the destruction off to a later turn of the main loop, so the code that asked for it can
// finish first. The pointer is compared, so another window built in the meantime is left alone.
void Shell::destroy_window_later() {
  GtkWindow* window = window_;
  std::weak_ptr<std::atomic<bool>> alive = alive_;
  post_to_main([this, alive, window] {
    if (auto a = alive.lock(); a && *a && window_ == window && window_) gtk_widget_destroy(GTK_WIDGET(window_));
  });
}

void Shell::deliver(const std::string& event, const std::string& payload) { deliver_heard(event, payload); }

// Hands an event to the page and tells whether a listener was there for it. Uses the view
// directly, so it belongs on the main thread; emit() queues its events for that reason.
bool Shell::deliver_heard(const std::string& event, const std::string& payload) {
  if (!view_) return false;
  bool heard = false;
  for (const auto& [id, name] : listeners_) heard = heard || name == event;
  if (!heard) return false;  // no page listens: the event is lost
  const std::string script = "window.__TESSAREL__&&window.__TESSAREL__.deliver(" + Json(event).dump() + "," +
                             Json(payload).dump() + ")";
  webkit_web_view_evaluate_javascript(view_, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr, nullptr);
  return true;
}

// True means that the event was accepted and queued, not that a listener heard it. Whether the
// shell is alive, the label fits and someone listens is settled later, when the job runs.
bool Shell::emit(std::string_view event, std::string json_payload, std::optional<std::string> window_label) {
  if (!valid_event_name(event)) return false;
  // The payload goes into the page as text and is parsed there; anything
  // that is not JSON is dropped here rather than handed to the page.
  if (!Json::accept(json_payload)) return false;
  std::weak_ptr<std::atomic<bool>> alive = alive_;
  post_to_main([this, alive, event = std::string(event), payload = std::move(json_payload),
                label = std::move(window_label)] {
    auto a = alive.lock();
    if (!a || !*a) return;
    if (label && !context_.windows.empty() && *label != context_.windows.front().label) return;
    deliver(event, payload);
  });
  return true;
}

void Shell::post(std::function<void()> work) {
  std::weak_ptr<std::atomic<bool>> alive = alive_;
  post_to_main([alive, work = std::move(work)] {
    if (auto a = alive.lock(); a && *a) work();
  });
}

}  // namespace tessarel
