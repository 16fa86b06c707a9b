#pragma once
// The page's plain access to the computer's files: text and bytes, pictures
// as data URLs, folder listings, a packed read of a whole folder, renaming
// inside a folder, removing files and making folders. Every failure is a
// value; the texts are the system's reason ("… (os error N)") or a sentence.

#include <cstdint>
#include <functional>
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

/// The most a read takes in, and what the sentence of a larger file says
/// it is more than.
struct ReadCap {
  std::uint64_t bytes;
  const char* purpose;
};

/// Files read whole for the page (documents, PDFs, office files): 256 MiB,
/// well past a document carrying its pictures, far below what would exhaust
/// the editor's memory once the bytes are copied to the page.
inline constexpr ReadCap file_read_cap{256ull * 1024 * 1024, "Tessarel reads at once"};

/// Pictures turned into data URLs: 64 MiB, more than a camera's largest
/// photograph; its data URL is a third larger again, and the page keeps it
/// in the document.
inline constexpr ReadCap picture_read_cap{64ull * 1024 * 1024, "Tessarel embeds as a picture"};

/// The file's text. A file that is not UTF-8 fails with `not_utf8`
/// ("{name} is not saved as UTF-8 text, so it cannot be read.", the file's
/// name) holding where its first ill-formed sequence lies; a missing file
/// with `not_found`. Only a regular file is read: a FIFO, device or socket answers "“NAME” is
/// not an ordinary file, so Tessarel did not read it." without waiting on
/// it, a folder "Is a directory (os error 21)"; a file above
/// `file_read_cap` answers "“NAME” is larger than 256 MiB, more than
/// Tessarel reads at once.".
Result<std::string> read_text_file(const std::string& path);

/// A chapter's file, named by the master document `document` as `path`
/// (relative to the master's folder, or absolute), as text. Only a `.tsrl`
/// or `.quvex` file is read: another name answers "“NAME” is not a Tessarel
/// document, so it was not read as a chapter.". The path is resolved by its
/// words (".." taken back) and then walked from the root following no link
/// at all, so a link anywhere on the way answers "“NAME” is reached through
/// a link, so Tessarel did not read it as a chapter."; a missing file
/// answers `not_found`. Regular files only, at most `file_read_cap`, UTF-8,
/// with the sentences of `read_text_file`.
Result<std::string> read_chapter_file(const std::string& document, const std::string& path);

/// The file's bytes, with the checks and caps of `read_text_file`.
Result<std::string> read_file_bytes(const std::string& path);

/// Writes the bytes after the first ";base64," of `data_url` (standard
/// alphabet, canonical padding) through `replace_file` (a temporary file
/// of an unguessable name and a rename), so the file is never seen
/// half-written; a protected file is refused and a link is written through
/// as there. Errors: "not a base64 data URI",
/// the decoder's reason, the system's reason.
Status write_data_url(const std::string& path, const std::string& data_url);

/// A picture file as a data URL, its type from its extension (png, jpg,
/// jpeg, gif, webp, svg in any case). Another extension answers the file
/// name + " is not an image Tessarel can embed (PNG, JPEG, GIF, WebP or
/// SVG)."; a read failure the system's reason, or the sentences of
/// `read_text_file` (the cap is `picture_read_cap`: "… more than Tessarel
/// embeds as a picture.").
Result<std::string> read_image_data_url(const std::string& path);

/// A picture named by a document, looked for beside `document` only (never
/// in the process's current folder), as a data URL. It is opened beneath
/// the document's folder: a name that climbs out, an absolute name outside
/// it, or a link that leads out is refused by the open itself, so swapping
/// a folder for a link meanwhile gains nothing. Regular files only, at most
/// `picture_read_cap`. Every failure answers `filename` itself.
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
/// goes on. Whatever cannot be read is left out. A link is followed only
/// to a place inside `dir`, and no folder is entered twice (a link back to
/// a folder above, or to ".", is passed over); FIFOs and other special
/// files are never opened.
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
/// taken ("Something else of that name is already there."); and, when
/// `allowed` is given, a new path it refuses, with its failure.
Result<std::string> rename_file(const std::string& path, const std::string& name,
                                const std::function<Status(const std::string&)>& allowed = {});

}  // namespace tessarel
