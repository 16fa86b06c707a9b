#pragma once
// Where a file dialog opens: the page names a path (the document's own, its
// folder, or a bare name for a document never saved), and the dialog shows
// that path's folder, never the folder the program was started from.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tessarel {

/// What a file dialog shows first. An empty field is left to the toolkit.
struct DialogStart {
  std::string folder;    ///< the folder shown first
  std::string name;      ///< the name typed in for a save
  std::string filename;  ///< the file selected in an open dialog
};

/// The start of a save dialog (`save`) or an open dialog for the page's
/// `default_path`, if any. A path that `is_folder` names is shown itself; a
/// save of a full path opens in its folder with its name typed in, and a
/// bare name (a document never saved) or no path at all opens in `home`;
/// an open dialog selects the file it names, and without a path is left
/// where the toolkit puts it.
DialogStart dialog_start(bool save, const std::optional<std::string>& default_path, std::string_view home,
                         const std::function<bool(const std::string&)>& is_folder);

}  // namespace tessarel
