#pragma once
// The page's plain access to the computer's files: text and bytes, pictures
// as data URLs, folder listings, a packed read of a whole folder, renaming
// inside a folder, removing files and making folders. Every failure is a
// value; the texts are the system's reason ("… (os error N)") or a sentence.

#include <cstdint>
#include <string>
#include <vector>

#include "base/result.h"

namespace tessarel {

/// One entry of a folder listing.
struct DirEntry {
  std::string name;
  std::string path;
  bool is_dir = false;
};

/// The file's text. A file that is not UTF-8 fails with `not_utf8`
/// ("{name} is not saved as UTF-8 text, so it cannot be read.", the file's
/// name) holding where its first ill-formed sequence lies; a missing file
/// with `not_found`.
Result<std::string> read_text_file(const std::string& path);

/// The file's bytes.
Result<std::string> read_file_bytes(const std::string& path);

/// Writes the bytes after the first ";base64," of `data_url` (standard
/// alphabet, canonical padding) through `path` + ".part" and a rename, so
/// the file is never seen half-written (a protected file is refused as by
/// `replace_file`). Errors: "not a base64 data URI",
/// the decoder's reason, the system's reason.
Status write_data_url(const std::string& path, const std::string& data_url);

/// A picture file as a data URL, its type from its extension (png, jpg,
/// jpeg, gif, webp, svg in any case). Another extension answers the file
/// name + " is not an image Tessarel can embed (PNG, JPEG, GIF, WebP or
/// SVG)."; a read failure the system's reason.
Result<std::string> read_image_data_url(const std::string& path);

/// A picture named by a document, found at `filename` or beside
/// `document`, as a data URL. It must lie inside the document's folder:
/// a name that leaves it, or any other failure, answers `filename` itself.
Result<std::string> read_image_beside(const std::string& document, const std::string& filename);

/// Bounds of a packed folder read.
struct FolderReadLimits {
  std::uint32_t depth = 4;
  std::uint64_t budget = 209'715'200;
};

/// The files under `dir` whose extension (lower-cased, given without dots)
/// is in `exts`, packed as records of (u32 LE path length, path relative to
/// `dir` with "/", u32 LE content length, content). Hidden entries and the
/// folders dist, build, target, _minted, __pycache__, node_modules are
/// skipped; folders `depth` levels down are not entered; files above 40 MiB,
/// or that would take the total above `budget`, are skipped while the walk
/// goes on. Whatever cannot be read is left out.
std::string read_folder_files(const std::string& dir, std::vector<std::string> exts, FolderReadLimits limits);

/// The folders (not hidden) and the document, picture, TeX and PDF files of
/// `path`, folders first, each group by lower-cased name.
Result<std::vector<DirEntry>> list_dir(const std::string& path);

/// Makes the folder and every missing folder above it.
Status make_dir(const std::string& path);

/// Removes one file.
Status remove_file(const std::string& path);

/// Renames the file at `path` to `name` in the same folder; the new path.
/// Refuses names with slashes, paths without a folder, and names already
/// taken ("Something else of that name is already there.").
Result<std::string> rename_file(const std::string& path, const std::string& name);

}  // namespace tessarel
