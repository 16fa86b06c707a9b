/*
 * Resolves the per-user fonts folder, making it on demand, and lists the font files directly
 * inside it. Listing goes through the folder step first, so it may create folders too, and a
 * failure there is passed on with its message unchanged. Files are picked by name alone; their
 * contents are not opened here.
 */
#include "fonts_folder.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "files/system_error.h"

namespace tessarel {

namespace fs = std::filesystem;

namespace {

// mkdir with 0700 directly, so a new folder is never readable by others;
// an existing one keeps its mode.
Status make_private_dirs(const fs::path& dir) {
  // Grows by one component a turn: /home/u/share is tried as /, /home, /home/u and /home/u/share,
  // and those already there answer EEXIST.
  fs::path made;
  for (const fs::path& part : dir) {
    made /= part;
    if (::mkdir(made.c_str(), 0700) == 0 || errno == EEXIST) continue;
    return fail(os_error_text(errno));
  }
  // EEXIST is also the answer for a plain file, so the full path is checked again; stat follows
  // links, so a link to a folder passes.
  struct stat info{};
  if (::stat(dir.c_str(), &info) != 0) return fail(os_error_text(errno));
  if (!S_ISDIR(info.st_mode)) return fail(os_error_text(ENOTDIR));
  return ok_status();
}

}  // namespace

Result<fs::path> fonts_folder(const std::optional<fs::path>& data_dir) {
  if (!data_dir) return fail("There is nowhere to keep fonts: no per-user data folder could be found.");
  const fs::path dir = *data_dir / "fonts";
  if (Status made = make_private_dirs(dir); !made)
    return fail("The fonts folder could not be made: " + made.failure().message);
  return dir;
}

bool has_font_extension(const std::string& name) {
  const auto dot = name.rfind('.');
  if (dot == std::string::npos) return false;
  std::string ext = name.substr(dot + 1);
  // Only A to Z are folded, so the result does not depend on the locale.
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) {
    return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  });
  return ext == "ttf" || ext == "otf" || ext == "woff" || ext == "woff2";
}

Result<std::vector<std::string>> added_font_files(const std::optional<fs::path>& data_dir) {
  auto dir = fonts_folder(data_dir);
  if (!dir) return dir.failure();
  std::error_code ec;
  fs::directory_iterator entries(dir.value(), ec);
  if (ec) return fail("The fonts folder could not be read: " + os_error_text(ec));
  std::vector<std::string> files;
  for (auto end = fs::directory_iterator(); entries != end; entries.increment(ec)) {
    if (ec) break;
    std::error_code kind;
    // A link to a font file counts as the file; a folder never does.
    if (entries->is_directory(kind) || kind) continue;
    const fs::path& path = entries->path();
    if (has_font_extension(path.filename().string())) files.push_back(path.string());
  }
  // Directory iteration has no specified order.
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace tessarel
