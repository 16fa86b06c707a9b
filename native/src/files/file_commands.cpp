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

// The whole file, or the system's reason (a missing file is `not_found`).
Result<std::string> read_whole(const fs::path& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT ? fail(ErrorCode::not_found) : fail(os_error_text(errno));
  std::string bytes;
  std::array<char, 65536> chunk;
  while (true) {
    ssize_t got = ::read(fd, chunk.data(), chunk.size());
    if (got < 0) {
      if (errno == EINTR) continue;
      int number = errno;
      ::close(fd);
      return fail(os_error_text(number));
    }
    if (got == 0) break;
    bytes.append(chunk.data(), static_cast<std::size_t>(got));
  }
  ::close(fd);
  return bytes;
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

std::string trim(std::string_view text) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return std::string(text);
}

}  // namespace

Result<std::string> read_text_file(const std::string& path) {
  auto bytes = read_whole(path);
  if (!bytes) return bytes;
  if (auto bad = first_bad_utf8(bytes.value()))
    return fail(ErrorCode::not_utf8, {{"name", fs::path(path).filename().string()}}, bad);
  return bytes;
}

Result<std::string> read_file_bytes(const std::string& path) { return read_whole(path); }

Status write_data_url(const std::string& path, const std::string& data_url) {
  constexpr std::string_view marker = ";base64,";
  auto at = data_url.find(marker);
  if (at == std::string::npos) return fail("not a base64 data URI");
  auto bytes = base64_decode(std::string_view(data_url).substr(at + marker.size()));
  if (!bytes) return bytes.failure();
  return replace_file_through(path, path + ".part", bytes.value());
}

Result<std::string> read_image_data_url(const std::string& path) {
  fs::path file(path);
  std::string type = image_type(file);
  if (type.empty())
    return fail(file.filename().string() + " is not an image Tessarel can embed (PNG, JPEG, GIF, WebP or SVG).");
  auto bytes = read_whole(file);
  if (!bytes) return bytes.failure();
  return "data:" + type + ";base64," + base64_encode(bytes.value());
}

Result<std::string> read_image_beside(const std::string& document, const std::string& filename) {
  std::error_code ec;
  fs::path folder = fs::path(document).parent_path();
  if (folder.empty()) folder = ".";
  fs::path base = fs::canonical(folder, ec);
  if (ec) return fail(filename);
  fs::path candidate(filename);
  if (!fs::exists(fs::symlink_status(candidate, ec))) candidate = base / filename;
  fs::path real = fs::canonical(candidate, ec);
  if (ec || !lies_inside(real, base)) return fail(filename);
  auto url = read_image_data_url(real.string());
  if (!url) return fail(filename);
  return url;
}

std::string read_folder_files(const std::string& dir, std::vector<std::string> exts, FolderReadLimits limits) {
  std::set<std::string> wanted;
  for (auto& ext : exts) wanted.insert(lower_ascii(ext));
  std::string packed;
  std::uint64_t taken = 0;

  struct Pending {
    fs::path folder;
    std::string relative;  // "" for `dir` itself, else "a/b/"
    std::uint32_t level;
  };
  std::vector<Pending> stack{{fs::path(dir), "", 0}};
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
      if (entry.is_directory(kind_ec)) {
        if (current.level < limits.depth && !skipped_folders.contains(name))
          stack.push_back({entry.path(), current.relative + name + "/", current.level + 1});
        continue;
      }
      if (kind_ec || !entry.is_regular_file(kind_ec)) continue;
      std::string ext = entry.path().extension().string();
      if (ext.size() < 2 || !wanted.contains(lower_ascii(ext.substr(1)))) continue;
      std::uint64_t size = entry.file_size(kind_ec);
      if (kind_ec || size > largest_folder_file || taken + size > limits.budget) continue;
      auto bytes = read_whole(entry.path());
      if (!bytes) continue;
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

Result<std::string> rename_file(const std::string& path, const std::string& name) {
  std::string trimmed = trim(name);
  if (trimmed.empty() || trimmed.find_first_of("/\\") != std::string::npos) return fail("That is not a file name.");
  fs::path old_path(path);
  fs::path folder = old_path.parent_path();
  if (folder.empty()) return fail("That path has nowhere to be renamed in.");
  fs::path new_path = folder / trimmed;
  if (new_path == old_path) return new_path.string();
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
