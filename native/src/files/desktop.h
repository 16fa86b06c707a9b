#pragma once
// Handing files to the desktop: showing one in the file manager, opening an
// exported PDF with its default viewer, opening a web address in the
// user's browser, and putting files on the clipboard as a file manager's
// copy or cut. No shell is ever involved: the file
// manager is asked over D-Bus, default handlers are reached through GIO.

#include <string>
#include <vector>

#include "base/result.h"

namespace tessarel {

/// Shows `path` selected in the file manager (org.freedesktop.FileManager1
/// ShowItems), or, when no file manager answers there, opens its folder
/// with the folder's default handler. Does not wait for the window. Errors:
/// "That file is not there to show."; "The folder could not be shown: " +
/// reason.
Status reveal_in_folder(const std::string& path);

/// Opens an existing file ending in ".pdf" (any case) with its default
/// handler, without waiting. Errors: "Only a PDF that was just written can
/// be opened."; "The PDF could not be opened: " + reason.
Status open_exported(const std::string& path);

/// Whatever hands a checked web address to the user's browser.
class WebOpener {
public:
  virtual ~WebOpener() = default;
  /// Opens `url` without waiting for the browser; the error is the
  /// system's reason.
  virtual Status open(const std::string& url) = 0;
};

/// The default handler of web addresses through GIO: the handler's program
/// is started with the address as one argument of its own, never through a
/// command interpreter.
class DefaultBrowser final : public WebOpener {
public:
  Status open(const std::string& url) override;
};

/// Opens `url` with `opener` when it is a web address: it begins with
/// "http://" or "https://" exactly as written here, and names a host.
/// Errors: "Only a web address can be opened." for anything else; "Could
/// not open the browser: " + the opener's reason.
Status open_in_browser(const std::string& url, WebOpener& opener);

/// Files as the clipboard offers them.
struct ClipboardFiles {
  std::vector<std::string> uris;  ///< file:// URIs, in the order given
  bool cut = false;
  std::string label;  ///< offered as plain text
};

/// The `x-special/gnome-copied-files` payload: "cut" or "copy", then each
/// URI, separated by line feeds.
std::string gnome_copied_files(const ClipboardFiles& files);

/// The `text/uri-list` payload: each URI followed by CR LF.
std::string uri_list(const ClipboardFiles& files);

/// The system clipboard as the copy command needs it.
class FileClipboard {
public:
  virtual ~FileClipboard() = default;
  /// Offers the files until something else takes the clipboard; the error
  /// is the sentence the page shows.
  virtual Status put(ClipboardFiles files) = 0;
};

/// The GTK clipboard of the default display; main thread only. Without a
/// display it answers "The clipboard would not take it.".
class GtkFileClipboard final : public FileClipboard {
public:
  Status put(ClipboardFiles files) override;
};

/// Checks `paths` and puts them on `clipboard`. Errors: "There is nothing
/// to copy."; the first missing path + " is not there to copy."; the
/// clipboard's own error.
Status copy_files_to_clipboard(const std::vector<std::string>& paths, bool cut, const std::string& label,
                               FileClipboard& clipboard);

}  // namespace tessarel
