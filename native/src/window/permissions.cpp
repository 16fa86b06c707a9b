/*
 * Decides which service commands the page may call, from tables fixed at compile time. built_in()
 * turns each service and command pair into a key, records every key as registered, and gives the
 * granted ones an entry for the window labelled main. check() then asks in this order: is the key
 * registered at all, is it denied to this caller, is it allowed to this caller. A command listed
 * as refused is therefore known but has no grant, so it fails as not allowed instead of as
 * unknown.
 */
#include "window/permissions.h"

#include <fnmatch.h>

#include <span>

namespace tessarel {
namespace {

// One row of the services table. It holds views and spans into the constant arrays below, so those
// need static storage and nothing is copied until built_in() builds its keys.
struct ServiceCommands {
  std::string_view service;
  /// Granted to the main window's own pages.
  std::span<const std::string_view> granted;
  /// Registered by the service but granted to nobody.
  std::span<const std::string_view> refused;
};

// The page may read the window's state, toggle maximize as a title bar
// does, and destroy it; build menus and tray icons; read and resolve paths;
// use events and pictures; open the message, open and save dialogs; restart
// but not end the process; and run the update service.
constexpr std::string_view app_granted[] = {
    "bundle_type", "identifier", "name", "register_listener", "remove_listener",
    "supports_multiple_windows", "version", "shell_version"};
// Listing a name here grants nothing; it changes the answer from unknown_command to not_allowed. A
// name moved to the granted list becomes callable from the main window.
constexpr std::string_view app_refused[] = {
    "app_hide", "app_show", "default_window_icon", "fetch_data_store_identifiers",
    "remove_data_store", "set_app_theme", "set_dock_visibility"};
constexpr std::string_view dialog_granted[] = {"message", "open", "save"};
constexpr std::string_view event_granted[] = {"emit", "emit_to", "listen", "unlisten"};
constexpr std::string_view image_granted[] = {"from_bytes", "from_path", "new", "rgba", "size"};
constexpr std::string_view menu_granted[] = {
    "append", "create_default", "get", "insert", "is_checked", "is_enabled", "items", "new",
    "popup", "prepend", "remove", "remove_at", "set_accelerator", "set_as_app_menu",
    "set_as_help_menu_for_nsapp", "set_as_window_menu", "set_as_windows_menu_for_nsapp",
    "set_checked", "set_enabled", "set_icon", "set_text", "text"};
constexpr std::string_view path_granted[] = {"basename", "dirname", "extname", "is_absolute",
                                             "join", "normalize", "resolve", "resolve_directory"};
constexpr std::string_view process_granted[] = {"restart"};
constexpr std::string_view process_refused[] = {"exit"};
constexpr std::string_view resources_granted[] = {"close"};
constexpr std::string_view tray_granted[] = {
    "get_by_id", "new", "remove_by_id", "set_icon", "set_icon_as_template",
    "set_icon_with_as_template", "set_menu", "set_show_menu_on_left_click", "set_temp_dir_path",
    "set_title", "set_tooltip", "set_visible"};
constexpr std::string_view updater_granted[] = {"check", "download", "download_and_install",
                                                "install"};
constexpr std::string_view webview_granted[] = {"get_all_webviews", "internal_toggle_devtools",
                                                "webview_position", "webview_size"};
constexpr std::string_view webview_refused[] = {
    "clear_all_browsing_data", "create_webview", "create_webview_window", "print", "reparent",
    "set_webview_auto_resize", "set_webview_background_color", "set_webview_focus",
    "set_webview_position", "set_webview_size", "set_webview_zoom", "webview_close",
    "webview_hide", "webview_show"};
constexpr std::string_view window_granted[] = {
    "activity_name", "available_monitors", "current_monitor", "cursor_position", "destroy",
    "get_all_windows", "inner_position", "inner_size", "internal_toggle_maximize",
    "is_always_on_top", "is_closable", "is_decorated", "is_enabled", "is_focused",
    "is_fullscreen", "is_maximizable", "is_maximized", "is_minimizable", "is_minimized",
    "is_resizable", "is_visible", "monitor_from_point", "outer_position", "outer_size",
    "primary_monitor", "scale_factor", "scene_identifier", "theme", "title"};
constexpr std::string_view window_refused[] = {
    "center", "close", "create", "hide", "maximize", "minimize", "request_user_attention",
    "set_always_on_bottom", "set_always_on_top", "set_background_color", "set_badge_count",
    "set_badge_label", "set_closable", "set_content_protected", "set_cursor_grab",
    "set_cursor_icon", "set_cursor_position", "set_cursor_visible", "set_decorations",
    "set_effects", "set_enabled", "set_focus", "set_focusable", "set_fullscreen", "set_icon",
    "set_ignore_cursor_events", "set_max_size", "set_maximizable", "set_min_size",
    "set_minimizable", "set_overlay_icon", "set_position", "set_progress_bar", "set_resizable",
    "set_shadow", "set_simple_fullscreen", "set_size", "set_size_constraints",
    "set_skip_taskbar", "set_theme", "set_title", "set_title_bar_style",
    "set_visible_on_all_workspaces", "show", "start_dragging", "start_resize_dragging",
    "toggle_maximize", "unmaximize", "unminimize"};

// A new array takes effect only once a row here refers to it. An empty second list means that each
// registered command of the service is granted.
constexpr ServiceCommands services[] = {
    {"app", app_granted, app_refused},
    {"dialog", dialog_granted, {}},
    {"event", event_granted, {}},
    {"image", image_granted, {}},
    {"menu", menu_granted, {}},
    {"path", path_granted, {}},
    {"process", process_granted, process_refused},
    {"resources", resources_granted, {}},
    {"tray", tray_granted, {}},
    {"updater", updater_granted, {}},
    {"webview", webview_granted, webview_refused},
    {"window", window_granted, window_refused},
};

// Joins the parts in the form the page sends: service "dialog" and command "open" give
// "plugin:dialog|open". check() compares whole keys, so any change of form here would leave calls
// unmatched.
std::string command_key(std::string_view service, std::string_view command) {
  std::string key = "plugin:";
  key += service;
  key += '|';
  key += command;
  return key;
}

// Any nonzero result of fnmatch, an error included, counts as no match. With no flags a star also
// matches a slash or a leading dot; "main" has no wildcard and matches just itself.
bool glob_matches(const std::string& pattern, const std::string& text) {
  return fnmatch(pattern.c_str(), text.c_str(), 0) == 0;
}

bool entry_matches(const PermissionEntry& entry, const CallSite& site) {
  // A local grant matches only the application's own pages; remote grants
  // would need the calling address, and the built-in sets have none.
  if (entry.local != site.local_origin) return false;
  // One matching label of either kind is enough, and an entry with both lists empty matches
  // nobody.
  for (const std::string& w : entry.windows)
    if (glob_matches(w, site.window_label)) return true;
  for (const std::string& w : entry.webviews)
    if (glob_matches(w, site.webview_label)) return true;
  return false;
}

}  // namespace

PermissionAuthority PermissionAuthority::built_in() {
  PermissionAuthority authority;
  // Window label pattern "main", no webview patterns, own pages only, no remote pattern. A call
  // from window "main" with local_origin true matches; with local_origin false, or from a window
  // "other", it does not.
  const PermissionEntry main_only{{"main"}, {}, true, {}};
  for (const ServiceCommands& s : services) {
    for (std::string_view c : s.granted) {
      authority.registered_.insert(command_key(s.service, c));
      authority.allowed_[command_key(s.service, c)] = {main_only};
    }
    for (std::string_view c : s.refused) authority.registered_.insert(command_key(s.service, c));
  }
  return authority;
}

bool PermissionAuthority::registered(std::string_view key) const {
  // The set compares with std::less<>, so a string_view is looked up without building a string.
  return registered_.find(key) != registered_.end();
}

Status PermissionAuthority::check(std::string_view key, const CallSite& site) const {
  if (!registered(key)) return fail(ErrorCode::unknown_command, {{"name", key}});
  // Built once because three exits share it: a matching denial, a key with no grants, and grants
  // that do not fit the caller.
  const Error refused = fail(ErrorCode::not_allowed, {{"name", key}});
  // Denials come first, so a matching one outweighs any grant. built_in() enters none.
  if (auto d = denied_.find(key); d != denied_.end())
    for (const PermissionEntry& e : d->second)
      if (entry_matches(e, site)) return refused;
  auto a = allowed_.find(key);
  if (a == allowed_.end()) return refused;
  for (const PermissionEntry& e : a->second)
    if (entry_matches(e, site)) return ok_status();
  return refused;
}

}  // namespace tessarel
