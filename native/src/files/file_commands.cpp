#include "files/file_commands.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string_view>

#include "base/descriptor.h"
#include "base/trim.h"
#include "files/open_beneath.h"
#include "files/replace_file.h"
#include "files/system_error.h"
#include "base/base64.h"
#include "base/utf8.h"

namespace tessarel {
namespace fs = std::filesystem;
namespace {

std::string lower_ascii(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::string display_name(const fs::path& path) {
  std::string name = path.filename().string();
  return name.empty() ? path.string() : name;
}

std::string mebibytes(std::uint64_t bytes) { return std::to_string(bytes / (1024 * 1024)) + " MiB"; }

// The whole of an opened file, which must be a regular one of at most `cap`
// bytes. A FIFO, device or socket is refused from its descriptor's details,
// so the open itself (made with O_NONBLOCK) never waits for a writer; the
// size is checked before reading (a sparse file claims gigabytes it does
// not hold) and again while reading (a file may grow).
Result<std::string> read_opened(int fd, const fs::path& path, const ReadCap& cap) {
  Descriptor file(fd);
  struct stat details{};
  if (::fstat(file.get(), &details) != 0) return fail(os_error_text(errno));
  if (S_ISDIR(details.st_mode)) return fail(os_error_text(EISDIR));
  if (!S_ISREG(details.st_mode))
    return fail("\u201c" + display_name(path) + "\u201d is not an ordinary file, so Tessarel did not read it.");
  auto too_big = [&] {
    return fail("\u201c" + display_name(path) + "\u201d is larger than " + mebibytes(cap.bytes) + ", more than " +
                cap.purpose + ".");
  };
  if (static_cast<std::uint64_t>(details.st_size) > cap.bytes) return too_big();
  // Reads block again: a regular file never waits, and this keeps a
  // file system that answers EAGAIN from cutting the read short.
  ::fcntl(file.get(), F_SETFL, ::fcntl(file.get(), F_GETFL) & ~O_NONBLOCK);
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(details.st_size));
  std::array<char, 65536> chunk;
  while (true) {
    ssize_t got = ::read(file.get(), chunk.data(), chunk.size());
    if (got < 0) {
      if (errno == EINTR) continue;
      return fail(os_error_text(errno));
    }
    if (got == 0) break;
    if (bytes.size() + static_cast<std::size_t>(got) > cap.bytes) return too_big();
    bytes.append(chunk.data(), static_cast<std::size_t>(got));
  }
  return bytes;
}

constexpr int read_flags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

// The whole file at `path` (links followed: the page names it), or why not.
Result<std::string> read_whole(const fs::path& path, const ReadCap& cap) {
  int fd = ::open(path.c_str(), read_flags);
  if (fd < 0) return errno == ENOENT ? fail(ErrorCode::not_found) : fail(os_error_text(errno));
  return read_opened(fd, path, cap);
}

std::string image_type(const fs::path& path) {
  std::string ext = path.extension().string();
  if (!ext.empty()) ext = lower_ascii(ext.substr(1));
  if (ext == "png") return "image/png";
  if (ext == "jpg" || ext == "jpeg") return "image/jpeg";
  if (ext == "gif") return "image/gif";
  if (ext == "webp") return "image/webp";
  if (ext == "svg") return "image/svg+xml";
  return {};
}

// Whether `inner` is `outer` or lies below it, compared part by part.
bool lies_inside(const fs::path& inner, const fs::path& outer) {
  auto i = inner.begin();
  for (auto o = outer.begin(); o != outer.end(); ++o, ++i) {
    if (o->empty()) continue;  // a trailing separator
    if (i == inner.end() || *i != *o) return false;
  }
  return true;
}

void append_u32(std::string& out, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>(value >> shift & 0xFF);
}

const std::set<std::string_view> skipped_folders = {"dist", "build", "target", "_minted", "__pycache__",
                                                     "node_modules"};
constexpr std::uint64_t largest_folder_file = 41'943'040;  // 40 MiB

const std::array<std::string_view, 10> listed_endings = {".tsrl", ".quvex", ".tex", ".bib", ".png",
                                                         ".jpg",  ".jpeg",  ".pdf", ".svg", ".gif"};

}  // namespace

Result<std::string> read_text_file(const std::string& path) {
  auto bytes = read_whole(path, file_read_cap);
  if (!bytes) return bytes;
  if (auto bad = first_bad_utf8(bytes.value()))
    return fail(ErrorCode::not_utf8, {{"name", fs::path(path).filename().string()}}, bad);
  return bytes;
}

Result<std::string> read_file_bytes(const std::string& path) { return read_whole(path, file_read_cap); }

Result<std::string> read_chapter_file(const std::string& document, const std::string& path) {
  fs::path named(path);
  std::string name = display_name(named);
  std::string ext = named.extension().string();
  if (!ext.empty()) ext = lower_ascii(ext.substr(1));
  if (ext != "tsrl" && ext != "quvex")
    return fail("\u201c" + name + "\u201d is not a Tessarel document, so it was not read as a chapter.");
  fs::path whole = named.is_absolute() ? named : fs::path(document).parent_path() / named;
  whole = whole.lexically_normal();
  if (!whole.is_absolute()) return fail(ErrorCode::not_found);
  // Walked from the root without following any link: with no link taken,
  // the words of the path are the place it reaches, so ".." resolved above
  // cannot lead anywhere else.
  Descriptor root(::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!root.valid()) return fail(os_error_text(errno));
  int fd = open_beneath_by_walk(root.get(), whole.relative_path().string(), read_flags);
  if (fd == -ENOENT) return fail(ErrorCode::not_found);
  if (fd == -ELOOP || fd == -ENOTDIR)
    return fail("\u201c" + name + "\u201d is reached through a link, so Tessarel did not read it as a chapter.");
  if (fd < 0) return fail(os_error_text(-fd));
  auto bytes = read_opened(fd, whole, file_read_cap);
  if (!bytes) return bytes;
  if (auto bad = first_bad_utf8(bytes.value())) return fail(ErrorCode::not_utf8, {{"name", name}}, bad);
  return bytes;
}

Status write_data_url(const std::string& path, const std::string& data_url) {
  constexpr std::string_view marker = ";base64,";
  auto at = data_url.find(marker);
  if (at == std::string::npos) return fail("not a base64 data URI");
  auto bytes = base64_decode(std::string_view(data_url).substr(at + marker.size()));
  if (!bytes) return bytes.failure();
  // Through the same unguessable temporary name as a saved document: the
  // picture's folder may be shared, and a fixed "….part" name could be a
  // link planted by someone else.
  return replace_file(path, bytes.value());
}

Result<std::string> read_image_data_url(const std::string& path) {
  fs::path file(path);
  std::string type = image_type(file);
  if (type.empty())
    return fail(file.filename().string() + " is not an image Tessarel can embed (PNG, JPEG, GIF, WebP or SVG).");
  auto bytes = read_whole(file, picture_read_cap);
  if (!bytes) return bytes.failure();
  return "data:" + type + ";base64," + base64_encode(bytes.value());
}

Result<std::string> read_image_beside(const std::string& document, const std::string& filename) {
  fs::path folder = fs::path(document).parent_path();
  if (folder.empty()) folder = ".";
  Descriptor base(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!base.valid() || filename.empty()) return fail(filename);
  // Only ever beside the document, never in the process's own folder. An
  // absolute name is taken only when it names a place inside the folder.
  std::string relative = filename;
  if (fs::path(filename).is_absolute()) {
    std::error_code ec;
    fs::path real_folder = fs::read_symlink("/proc/self/fd/" + std::to_string(base.get()), ec);
    if (ec) return fail(filename);
    fs::path inside = fs::path(filename).lexically_relative(real_folder);
    if (inside.empty() || *inside.begin() == "..") return fail(filename);
    relative = inside.string();
  }
  std::string type = image_type(fs::path(filename));
  if (type.empty()) return fail(filename);
  int fd = open_beneath(base.get(), relative, read_flags);
  if (fd < 0) return fail(filename);
  auto bytes = read_opened(fd, fs::path(filename), picture_read_cap);
  if (!bytes) return fail(filename);
  return "data:" + type + ";base64," + base64_encode(bytes.value());
}

std::string read_folder_files(const std::string& dir, std::vector<std::string> exts, FolderReadLimits limits) {
  std::set<std::string> wanted;
  for (auto& ext : exts) wanted.insert(lower_ascii(ext));
  std::string packed;
  std::uint64_t taken = 0;

  std::error_code root_ec;
  const fs::path root = fs::canonical(dir, root_ec);
  if (root_ec) return packed;
  // Folders by device and inode: a link (or a bind mount) back into a folder
  // already walked would otherwise be walked again, up to `depth` times over.
  std::set<std::pair<dev_t, ino_t>> entered;
  auto enter = [&](const fs::path& folder) {
    struct stat details{};
    return ::stat(folder.c_str(), &details) == 0 && entered.insert({details.st_dev, details.st_ino}).second;
  };
  enter(root);

  struct Pending {
    fs::path folder;       // its real path, inside `root`
    std::string relative;  // "" for `dir` itself, else "a/b/"
    std::uint32_t level;
  };
  std::vector<Pending> stack{{root, "", 0}};
  while (!stack.empty()) {
    Pending current = std::move(stack.back());
    stack.pop_back();
    std::error_code ec;
    fs::directory_iterator entries(current.folder, ec);
    if (ec) continue;
    for (auto it = entries; it != fs::directory_iterator(); it.increment(ec)) {
      if (ec) break;
      const fs::directory_entry& entry = *it;
      std::string name = entry.path().filename().string();
      if (name.starts_with(".")) continue;
      std::error_code kind_ec;
      fs::path real = entry.path();
      if (entry.is_symlink(kind_ec)) {
        // A link counts only when it ends inside the folder being read.
        real = fs::canonical(entry.path(), kind_ec);
        if (kind_ec || !lies_inside(real, root)) continue;
      } else if (kind_ec) {
        continue;
      }
      fs::file_status status = fs::status(real, kind_ec);
      if (kind_ec) continue;
      if (fs::is_directory(status)) {
        if (current.level < limits.depth && !skipped_folders.contains(name) && enter(real))
          stack.push_back({real, current.relative + name + "/", current.level + 1});
        continue;
      }
      if (!fs::is_regular_file(status)) continue;
      std::string ext = entry.path().extension().string();
      if (ext.size() < 2 || !wanted.contains(lower_ascii(ext.substr(1)))) continue;
      std::uint64_t size = fs::file_size(real, kind_ec);
      if (kind_ec || size > largest_folder_file || taken + size > limits.budget) continue;
      int fd = ::open(real.c_str(), read_flags | O_NOFOLLOW);
      if (fd < 0) continue;
      auto bytes = read_opened(fd, real, ReadCap{largest_folder_file, "a folder's file is read"});
      if (!bytes || taken + bytes.value().size() > limits.budget) continue;
      std::string relative = current.relative + name;
      std::replace(relative.begin(), relative.end(), '\\', '/');
      append_u32(packed, static_cast<std::uint32_t>(relative.size()));
      packed += relative;
      append_u32(packed, static_cast<std::uint32_t>(bytes.value().size()));
      packed += bytes.value();
      taken += bytes.value().size();
    }
  }
  return packed;
}

Result<std::vector<DirEntry>> list_dir(const std::string& path) {
  std::error_code ec;
  fs::directory_iterator entries(path, ec);
  if (ec) return fail(os_error_text(ec));
  std::vector<DirEntry> listed;
  for (auto it = entries; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) break;
    std::string name = it->path().filename().string();
    std::error_code kind_ec;
    bool is_dir = it->is_directory(kind_ec);
    if (kind_ec) continue;
    if (is_dir) {
      if (name.starts_with(".")) continue;
    } else {
      std::string lower = lower_ascii(name);
      if (std::none_of(listed_endings.begin(), listed_endings.end(),
                       [&](std::string_view ending) { return lower.ends_with(ending); }))
        continue;
    }
    listed.push_back({name, it->path().string(), is_dir});
  }
  std::stable_sort(listed.begin(), listed.end(), [](const DirEntry& a, const DirEntry& b) {
    if (a.is_dir != b.is_dir) return a.is_dir;
    return lower_ascii(a.name) < lower_ascii(b.name);
  });
  return listed;
}

Status make_dir(const std::string& path) {
  std::error_code ec;
  fs::create_directories(path, ec);
  if (ec) return fail("That folder could not be made: " + os_error_text(ec));
  return ok_status();
}

Status remove_file(const std::string& path) {
  if (::unlink(path.c_str()) != 0) return fail("That file could not be removed: " + os_error_text(errno));
  return ok_status();
}

Result<std::string> rename_file(const std::string& path, const std::string& name,
                                const std::function<Status(const std::string&)>& allowed) {
  std::string trimmed(trim(name));
  if (trimmed.empty() || trimmed.find_first_of("/\\") != std::string::npos) return fail("That is not a file name.");
  fs::path old_path(path);
  fs::path folder = old_path.parent_path();
  if (folder.empty()) return fail("That path has nowhere to be renamed in.");
  fs::path new_path = folder / trimmed;
  if (new_path == old_path) return new_path.string();
  if (allowed)
    if (Status may = allowed(new_path.string()); !may) return may.failure();
  std::error_code ec;
  if (fs::exists(fs::symlink_status(new_path, ec))) return fail("Something else of that name is already there.");
  // The exclusive rename closes the gap between the check and the move: a
  // file that appears meanwhile is never replaced.
  if (::renameat2(AT_FDCWD, old_path.c_str(), AT_FDCWD, new_path.c_str(), RENAME_NOREPLACE) != 0) {
    int number = errno;
    if (number == EEXIST) return fail("Something else of that name is already there.");
    if (number != EINVAL && number != ENOSYS) return fail(os_error_text(number));
    if (::rename(old_path.c_str(), new_path.c_str()) != 0) return fail(os_error_text(errno));
  }
  return new_path.string();
}

}  // namespace tessarel
