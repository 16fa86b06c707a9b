#include "files/desktop.h"

#include <gio/gio.h>
#include <gtk/gtk.h>
#include <sys/stat.h>

#include <filesystem>
#include <memory>

#include "base/gobject.h"

namespace tessarel {
namespace fs = std::filesystem;
namespace {

// stat follows symbolic links, so a link whose target is gone counts as absent, while a folder
// counts as present.
bool has_details(const std::string& path) {
  struct stat details{};
  return ::stat(path.c_str(), &details) == 0;
}

// The file:// URI of `path`, made absolute against the current folder.
std::string file_uri(const std::string& path) {
  GRef<GFile> file = g_ref_adopt(g_file_new_for_path(path.c_str()));
  GCharPtr uri(g_file_get_uri(file.get()));
  return uri.get();
}

// Takes ownership of `error` and frees it, so the caller must not use the pointer afterwards. Null
// is allowed and gives the stock text.
std::string take_message(GError* error) {
  GErrorPtr owned(error);
  return owned ? owned->message : "unknown failure";
}

// Asks the file manager to show `uri` selected; the error text on failure.
Result<Unit> show_items(const std::string& uri) {
  // GLib wants the error pointer null before a call that may set it. One variable serves both
  // calls because the second is reached only when the first has set nothing.
  GError* error = nullptr;
  GRef<GDBusConnection> bus = g_ref_adopt(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error));
  if (!bus) return fail(take_message(error));
  GVariantBuilder uris;
  g_variant_builder_init(&uris, G_VARIANT_TYPE("as"));
  g_variant_builder_add(&uris, "s", uri.c_str());
  // Blocks the calling thread until the reply comes, for at most 5000 ms. The call takes over the
  // floating parameters, so they are not freed here, but the reply is ours to release.
  GVariant* reply = g_dbus_connection_call_sync(
      bus.get(), "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1", "org.freedesktop.FileManager1",
      "ShowItems", g_variant_new("(ass)", &uris, ""), nullptr, G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &error);
  std::unique_ptr<GVariant, decltype(&g_variant_unref)> answered(reply, g_variant_unref);
  if (!answered) return fail(take_message(error));
  return ok_status();
}

Result<Unit> open_with_default(const std::string& uri) {
  GError* error = nullptr;
  if (!g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &error)) return fail(take_message(error));
  return ok_status();
}

// These numbers travel through the target table: GTK hands the chosen one back to `offer` as
// `info`.
enum Target : guint { CopiedFiles, UriList, PlainText };

// GTK calls this when a program asks for the content, which may be long after `put` has returned.
// `owner` is therefore the heap copy made there and not the caller's list.
void offer(GtkClipboard*, GtkSelectionData* data, guint info, gpointer owner) {
  const auto& files = *static_cast<const ClipboardFiles*>(owner);
  if (info == PlainText) {
    gtk_selection_data_set_text(data, files.label.c_str(), static_cast<gint>(files.label.size()));
    return;
  }
  std::string payload = info == CopiedFiles ? gnome_copied_files(files) : uri_list(files);
  // The answer carries the very target that was asked for, as a run of 8-bit units with its length
  // given in bytes.
  gtk_selection_data_set(data, gtk_selection_data_get_target(data), 8,
                         reinterpret_cast<const guchar*>(payload.data()), static_cast<gint>(payload.size()));
}

// GTK calls this when the clipboard is cleared or gets other content, which ends the life of the
// list.
void release(GtkClipboard*, gpointer owner) { delete static_cast<ClipboardFiles*>(owner); }

}  // namespace

Status reveal_in_folder(const std::string& path) {
  if (!has_details(path)) return fail("That file is not there to show.");
  auto shown = show_items(file_uri(path));
  if (shown) return shown;
  // No file manager on the bus: the folder alone, in its default handler.
  fs::path folder = fs::absolute(path).parent_path();
  // The handler is given the parent folder: for "/home/x/out.pdf" it opens "/home/x", with nothing
  // selected.
  auto opened = open_with_default(file_uri(folder.string()));
  if (!opened) return fail("The folder could not be shown: " + opened.error());
  return ok_status();
}

Status open_exported(const std::string& path) {
  fs::path file(path);
  std::string ext = file.extension().string();
  // Lowering the ASCII letters lets "PAPER.PDF" pass as well as "paper.pdf".
  for (char& c : ext) c = static_cast<char>(g_ascii_tolower(c));
  std::error_code ec;
  // The overload with an error code answers false for a path that cannot be examined, where the
  // other one would throw.
  if (ext != ".pdf" || !fs::is_regular_file(file, ec)) return fail("Only a PDF that was just written can be opened.");
  auto opened = open_with_default(file_uri(path));
  if (!opened) return fail("The PDF could not be opened: " + opened.error());
  return ok_status();
}

Status DefaultBrowser::open(const std::string& url) { return open_with_default(url); }

Status open_in_browser(const std::string& url, WebOpener& opener) {
  const Error refused = fail("Only a web address can be opened.");
  // Compared as written: "HTTPS://" is not taken for a web address.
  if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) return refused;
  GCharPtr host;
  GError* error = nullptr;
  gchar* raw_host = nullptr;
  const bool parsed =
      g_uri_split_network(url.c_str(), G_URI_FLAGS_NONE, nullptr, &raw_host, nullptr, &error) != FALSE;
  // The host is owned from here on however the parse ended, and the error is owned next so that it
  // is freed too; its text is not passed on.
  host.reset(raw_host);
  GErrorPtr dropped(error);
  if (!parsed || !host || *host.get() == '\0') return refused;
  auto opened = opener.open(url);
  if (!opened) return fail("Could not open the browser: " + opened.error());
  return ok_status();
}

std::string gnome_copied_files(const ClipboardFiles& files) {
  std::string text = files.cut ? "cut" : "copy";
  for (const auto& uri : files.uris) text += "\n" + uri;
  return text;
}

std::string uri_list(const ClipboardFiles& files) {
  std::string text;
  for (const auto& uri : files.uris) text += uri + "\r\n";
  return text;
}

Status GtkFileClipboard::put(ClipboardFiles files) {
  GdkDisplay* display = gdk_display_get_default();
  if (display == nullptr) return fail("The clipboard would not take it.");
  GtkClipboard* clipboard = gtk_clipboard_get_for_display(display, GDK_SELECTION_CLIPBOARD);
  // The four text names share one number, so a program that asks for any of them gets the label in
  // place of the URIs.
  static const GtkTargetEntry targets[] = {
      {const_cast<gchar*>("x-special/gnome-copied-files"), 0, CopiedFiles},
      {const_cast<gchar*>("text/uri-list"), 0, UriList},
      {const_cast<gchar*>("UTF8_STRING"), 0, PlainText},
      {const_cast<gchar*>("text/plain;charset=utf-8"), 0, PlainText},
      {const_cast<gchar*>("text/plain"), 0, PlainText},
      {const_cast<gchar*>("STRING"), 0, PlainText},
  };
  // The list stays owned here until GTK has accepted it. If GTK declines, it does not call
  // `release`, and the unique_ptr frees the list on return.
  auto owned = std::make_unique<ClipboardFiles>(std::move(files));
  if (!gtk_clipboard_set_with_data(clipboard, targets, G_N_ELEMENTS(targets), offer, release, owned.get()))
    return fail("The clipboard would not take it.");
  owned.release();  // the clipboard frees it in `release`
  return ok_status();
}

Status copy_files_to_clipboard(const std::vector<std::string>& paths, bool cut, const std::string& label,
                               FileClipboard& clipboard) {
  if (paths.empty()) return fail("There is nothing to copy.");
  ClipboardFiles files{{}, cut, label};
  // All or nothing: the first path that is missing ends the call before `put`, so the clipboard
  // keeps what it held.
  for (const auto& path : paths) {
    if (!has_details(path)) return fail(path + " is not there to copy.");
    files.uris.push_back(file_uri(path));
  }
  return clipboard.put(std::move(files));
}

}  // namespace tessarel
