/*
 * Answers the commands a page sends to the window shell. A constant table pairs a command key with
 * a handler; find_service looks the key up, and the handler gets a host and a call. It reads the
 * call's JSON arguments and settles the call through its resolver, mostly before it returns; the
 * file chooser instead takes the resolver over and answers from a GTK signal once the user has
 * responded. Event commands go through the host, which keeps the listeners, while window commands
 * act on the GTK window directly.
 */
#include "window/shell_services.h"

#include <memory>
#include <optional>
#include <utility>

#include <webkit2/webkit2.h>

#include "base/gobject.h"
#include "window/dialog_start.h"

namespace tessarel {

namespace {

using Json = nlohmann::json;

// The value is dumped to JSON text, so a handler may pass a bool, a string or nullptr: a string
// arrives with its quotes, nullptr as null.
void answer(ServiceCall& call, const Json& value) { call.resolve(CommandAnswer::json(value.dump())); }

// A key that is absent and one that holds something other than a string both give nullopt, so get
// never meets a type it would throw on. An empty string still counts as present.
std::optional<std::string> text_arg(const ServiceCall& call, const char* key) {
  if (call.args.contains(key) && call.args[key].is_string()) return call.args[key].get<std::string>();
  return std::nullopt;
}

// This settles the call, so the handler has to return right after it. For "plugin:event|listen"
// without its event the reason reads "command plugin:event|listen missing required key event".
void missing(ServiceCall& call, const char* key) {
  const std::string reason = "command " + call.key + " missing required key " + key;
  call.resolve(CommandAnswer::error(
      fail(ErrorCode::invalid_args, {{"key", key}, {"command", call.key}, {"reason", reason}})));
}

// The file chooser of the dialog service; answers the chosen path (a list
// when several may be chosen), or null when the user cancels. It is modal
// and kept above the window: while it is open, keys go to it and never to
// the document behind it (a chooser the shell merely shows beside the
// window is not given the keyboard where no window manager hands it over).
void run_file_dialog(GtkWindow* parent, bool save, const Json& options, Resolver resolve, WritePlaces* places) {
  // value() needs an object, which dialog_options ensures, and takes the fallback only when the
  // key is absent.
  const bool directory = options.value("directory", false);
  // A save has one target, so "multiple" is dropped there and the answer stays a single path.
  const bool multiple = !save && options.value("multiple", false);
  const std::string title = options.value("title", save ? "Save" : "Open");
  // Save wins over directory: a save call with "directory" set still gets the save chooser.
  const GtkFileChooserAction action = save        ? GTK_FILE_CHOOSER_ACTION_SAVE
                                      : directory ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER
                                                  : GTK_FILE_CHOOSER_ACTION_OPEN;
  const char* accept = save ? "_Save" : directory ? "_Select" : "_Open";
  GtkWidget* dialog = gtk_file_chooser_dialog_new(title.c_str(), parent, action, "_Cancel", GTK_RESPONSE_CANCEL,
                                                  accept, GTK_RESPONSE_ACCEPT, nullptr);
  gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
  gtk_window_set_destroy_with_parent(GTK_WINDOW(dialog), TRUE);
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  gtk_file_chooser_set_select_multiple(chooser, multiple);
  // GTK itself asks before an existing file is chosen, so an accepted path has already been
  // confirmed by the user.
  if (save) gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
  std::optional<std::string> default_path;
  if (options.contains("defaultPath") && options["defaultPath"].is_string()) default_path = options["defaultPath"];
  // The folder test is passed in, so dialog_start does not have to touch the disk itself. A save
  // with "untitled.tsrl" gives the home folder and that name, with filename empty; a field left
  // empty below keeps the chooser's own default.
  const DialogStart start = dialog_start(save, default_path, g_get_home_dir(), [](const std::string& path) {
    return g_file_test(path.c_str(), G_FILE_TEST_IS_DIR) != FALSE;
  });
  if (!start.folder.empty()) gtk_file_chooser_set_current_folder(chooser, start.folder.c_str());
  // A current name is only typed into the entry and need not exist, which suits a save;
  // set_filename below selects a file on disk.
  if (!start.name.empty()) gtk_file_chooser_set_current_name(chooser, start.name.c_str());
  if (!start.filename.empty()) gtk_file_chooser_set_filename(chooser, start.filename.c_str());
  if (options.contains("filters") && options["filters"].is_array()) {
    for (const Json& f : options["filters"]) {
      // value() would throw on an element that is not an object, so such an element is passed over
      // and the other filters still apply.
      if (!f.is_object()) continue;
      GtkFileFilter* filter = gtk_file_filter_new();
      gtk_file_filter_set_name(filter, f.value("name", "").c_str());
      if (f.contains("extensions") && f["extensions"].is_array())
        for (const Json& e : f["extensions"])
          if (e.is_string()) {
            // Extensions come without their dot: "tex" becomes "*.tex".
            const std::string pattern = "*." + e.get<std::string>();
            gtk_file_filter_add_pattern(filter, pattern.c_str());
          }
      gtk_file_chooser_add_filter(chooser, filter);  // takes the floating reference
    }
  }
  // The answer comes after this function has returned, so the resolver moves to the heap. The
  // destroy notify below takes it back into a unique_ptr, which deletes it when the dialog is
  // finalized.
  Resolver* job = std::make_unique<Resolver>(std::move(resolve)).release();  // owned by the dialog
  g_object_set_data_full(G_OBJECT(dialog), "tessarel-resolve", job,
                         [](gpointer p) { std::unique_ptr<Resolver>(static_cast<Resolver*>(p)); });
  // The places the app's state notes outlive every dialog.
  g_object_set_data(G_OBJECT(dialog), "tessarel-places", places);
  // The unary plus turns the lambda into a plain function pointer, which rules out captures; that
  // is why the resolver and the places travel as data on the dialog.
  g_signal_connect(dialog, "response", G_CALLBACK(+[](GtkDialog* d, gint response, gpointer) {
                     auto* r = static_cast<Resolver*>(g_object_get_data(G_OBJECT(d), "tessarel-resolve"));
                     GtkFileChooser* c = GTK_FILE_CHOOSER(d);
                     // Stays null for a response other than accept, such as Cancel or closing the
                     // chooser.
                     Json answer = nullptr;
                     if (response == GTK_RESPONSE_ACCEPT) {
                       // The list and its strings belong to the caller. The JSON list copies each
                       // string, so both can be freed after the loop.
                       GSList* names = gtk_file_chooser_get_filenames(c);
                       Json list = Json::array();
                       // What the user chose here the page may write.
                       auto* chosen = static_cast<WritePlaces*>(g_object_get_data(G_OBJECT(d), "tessarel-places"));
                       // Asked of the chooser because the directory flag of the outer function is
                       // out of reach here.
                       const bool folder = gtk_file_chooser_get_action(c) == GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER;
                       for (GSList* n = names; n; n = n->next) {
                         list.push_back(static_cast<char*>(n->data));
                         if (chosen) chosen->choose(static_cast<char*>(n->data), folder);
                       }
                       g_slist_free_full(names, g_free);
                       // With several allowed, one choice still arrives as a list: "/a" is
                       // answered as ["/a"], and as plain "/a" otherwise.
                       if (gtk_file_chooser_get_select_multiple(c)) answer = list;
                       else if (!list.empty()) answer = list[0];
                     }
                     (*r)(CommandAnswer::json(answer.dump()));
                     // Answered once: the dialog (and the resolver it owns) goes.
                     gtk_widget_destroy(GTK_WIDGET(d));
                   }),
                   nullptr);
  // Does not block: the function returns with the chooser open, and the main loop later delivers
  // the response.
  gtk_window_present(GTK_WINDOW(dialog));
}

// Unlike the file chooser, this waits for the user and answers before it returns. An unknown kind
// shows as info and an unknown button set as a single OK.
void run_message_dialog(GtkWindow* parent, const Json& args, Resolver resolve) {
  const std::string kind = args.value("kind", "info");
  const GtkMessageType type = kind == "error"     ? GTK_MESSAGE_ERROR
                              : kind == "warning" ? GTK_MESSAGE_WARNING
                                                  : GTK_MESSAGE_INFO;
  const std::string buttons = args.value("buttons", "Ok");
  const GtkButtonsType shown = buttons == "OkCancel" ? GTK_BUTTONS_OK_CANCEL
                               : buttons == "YesNo"  ? GTK_BUTTONS_YES_NO
                                                     : GTK_BUTTONS_OK;
  const std::string message = args.value("message", "");
  // The "%s" keeps percent signs in the page's message from being read as format directives.
  GtkWidget* dialog = gtk_message_dialog_new(parent, GTK_DIALOG_MODAL, type, shown, "%s", message.c_str());
  if (args.contains("title") && args["title"].is_string())
    gtk_window_set_title(GTK_WINDOW(dialog), args["title"].get<std::string>().c_str());
  // Runs a nested main loop, so other events and handlers can run before this line is done.
  const gint response = gtk_dialog_run(GTK_DIALOG(dialog));
  gtk_widget_destroy(dialog);
  // OK and Yes answer true; Cancel, No and closing the dialog answer false.
  resolve(CommandAnswer::json(Json(response == GTK_RESPONSE_OK || response == GTK_RESPONSE_YES).dump()));
}

// Asks the WebKitGTK library loaded at run time, not the headers compiled against; parts 2, 44 and
// 1 would give "2.44.1".
void app_shell_version(ServiceHost&, ServiceCall& call) {
  answer(call, std::to_string(webkit_get_major_version()) + "." + std::to_string(webkit_get_minor_version()) +
                   "." + std::to_string(webkit_get_micro_version()));
}

void event_listen(ServiceHost& host, ServiceCall& call) {
  const auto event = text_arg(call, "event");
  if (!event) return missing(call, "event");
  if (!valid_event_name(*event))
    return call.resolve(CommandAnswer::error(fail("The event name " + *event + " is not allowed.")));
  if (!call.args.contains("handler")) return missing(call, "handler");
  // The id is the JSON text of the handler value: the number 7 is kept as "7", the string "7" with
  // its quotes. The page gets the same value back and must pass it unchanged as eventId, since
  // event_unlisten dumps it the same way to find the listener.
  host.add_listener(call.args["handler"].dump(), *event);
  answer(call, call.args["handler"]);
}

void event_unlisten(ServiceHost& host, ServiceCall& call) {
  if (!call.args.contains("eventId")) return missing(call, "eventId");
  host.remove_listener(call.args["eventId"].dump());
  answer(call, nullptr);
}

// The page's own events go to every listener of the one window.
void event_emit(ServiceHost& host, ServiceCall& call) {
  const auto event = text_arg(call, "event");
  if (!event) return missing(call, "event");
  if (!valid_event_name(*event))
    return call.resolve(CommandAnswer::error(fail("The event name " + *event + " is not allowed.")));
  // The payload is handed on as JSON text, so an absent one becomes the literal null and not an
  // empty string.
  host.deliver(*event, call.args.contains("payload") ? call.args["payload"].dump() : "null");
  answer(call, nullptr);
}

// Falls back to an empty object, so that run_file_dialog can call value() on the result.
Json dialog_options(const ServiceCall& call) {
  return call.args.contains("options") && call.args["options"].is_object() ? call.args["options"] : Json::object();
}

void window_destroy(ServiceHost& host, ServiceCall& call) {
  // Answer first; the page goes with the window.
  answer(call, nullptr);
  host.destroy_window_later();
}

// GTK reports the size in logical pixels; the page is answered in device pixels, so 800 by 600 at
// scale 2 gives 1600 by 1200.
void window_inner_size(ServiceHost&, ServiceCall& call) {
  int w = 0, h = 0;
  gtk_window_get_size(call.window, &w, &h);
  const int scale = gtk_widget_get_scale_factor(GTK_WIDGET(call.window));
  answer(call, Json{{"width", w * scale}, {"height", h * scale}});
}

// GTK passes the change on as a request to the window manager, so the answer does not mean that
// the window has already changed.
void window_toggle_maximize(ServiceHost&, ServiceCall& call) {
  if (gtk_window_is_maximized(call.window)) gtk_window_unmaximize(call.window);
  else gtk_window_maximize(call.window);
  answer(call, nullptr);
}

// Handlers are plain function pointers, so the lambdas here capture nothing. The last field says
// whether the call needs its window; the dialogs go without, as GTK accepts a null parent.
constexpr ServiceEntry kServices[] = {
    {"plugin:app|version", [](ServiceHost&, ServiceCall& c) { answer(c, c.context.version); }, false},
    {"plugin:app|name", [](ServiceHost&, ServiceCall& c) { answer(c, c.context.product_name); }, false},
    {"plugin:app|identifier", [](ServiceHost&, ServiceCall& c) { answer(c, c.context.identifier); }, false},
    {"plugin:app|shell_version", app_shell_version, false},
    {"plugin:app|supports_multiple_windows", [](ServiceHost&, ServiceCall& c) { answer(c, false); }, false},
    {"plugin:event|listen", event_listen, false},
    {"plugin:event|unlisten", event_unlisten, false},
    {"plugin:event|emit", event_emit, false},
    {"plugin:event|emit_to", event_emit, false},
    {"plugin:dialog|open",
     [](ServiceHost&, ServiceCall& c) {
       // The resolver is moved out of the call, so nothing may answer through the call after this.
       run_file_dialog(c.window, false, dialog_options(c), std::move(c.resolve), c.places);
     },
     false},
    {"plugin:dialog|save",
     [](ServiceHost&, ServiceCall& c) {
       run_file_dialog(c.window, true, dialog_options(c), std::move(c.resolve), c.places);
     },
     false},
    {"plugin:dialog|message",
     [](ServiceHost&, ServiceCall& c) { run_message_dialog(c.window, c.args, std::move(c.resolve)); }, false},
    {"plugin:window|destroy", window_destroy, true},
    {"plugin:window|title",
     [](ServiceHost&, ServiceCall& c) {
       // GTK gives null for a window without a title, and a JSON string cannot be built from a
       // null pointer.
       const char* title = gtk_window_get_title(c.window);
       answer(c, title ? title : "");
     },
     true},
    {"plugin:window|is_maximized",
     [](ServiceHost&, ServiceCall& c) { answer(c, static_cast<bool>(gtk_window_is_maximized(c.window))); }, true},
    {"plugin:window|is_visible",
     [](ServiceHost&, ServiceCall& c) { answer(c, static_cast<bool>(gtk_widget_is_visible(GTK_WIDGET(c.window)))); },
     true},
    {"plugin:window|is_focused",
     [](ServiceHost&, ServiceCall& c) { answer(c, static_cast<bool>(gtk_window_is_active(c.window))); }, true},
    {"plugin:window|scale_factor",
     [](ServiceHost&, ServiceCall& c) { answer(c, gtk_widget_get_scale_factor(GTK_WIDGET(c.window))); }, true},
    {"plugin:window|inner_size", window_inner_size, true},
    {"plugin:window|internal_toggle_maximize", window_toggle_maximize, true},
};

}  // namespace

// Compares ASCII ranges, so the locale has no say and the bytes of non-ASCII letters are refused.
// "tab:moved_2" passes; "a b", "a.b" and the empty name do not.
bool valid_event_name(std::string_view name) {
  if (name.empty()) return false;
  for (char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                    c == '/' || c == ':' || c == '_';
    if (!ok) return false;
  }
  return true;
}

// Matches the whole key, case included. The table has static storage, so the returned pointer
// stays valid for the life of the program.
const ServiceEntry* find_service(std::string_view key) {
  for (const ServiceEntry& s : kServices)
    if (s.key == key) return &s;
  return nullptr;
}

}  // namespace tessarel
