/*
 * Chooses a dialog's opening folder, name or selected file from the path given and the caller's
 * folder test.
 */
#include "window/dialog_start.h"

#include <glib.h>

#include "base/gobject.h"

namespace tessarel {

DialogStart dialog_start(bool save, const std::optional<std::string>& default_path, std::string_view home,
                         const std::function<bool(const std::string&)>& is_folder) {
  DialogStart start;
  if (!default_path) {
    if (save) start.folder = home;
    return start;
  }
  const std::string& path = *default_path;
  if (is_folder(path)) {
    start.folder = path;
  } else if (save) {
    GCharPtr dir(g_path_get_dirname(path.c_str()));
    GCharPtr base(g_path_get_basename(path.c_str()));
    // "/a/b.tex" gives folder "/a" and name "b.tex". For "b.tex" the directory would be ".", the
    // current one, so home is used.
    start.folder = g_path_is_absolute(path.c_str()) ? std::string(dir.get()) : std::string(home);
    start.name = base.get();
  } else {
    start.filename = path;
  }
  return start;
}

}  // namespace tessarel
