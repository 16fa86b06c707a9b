#include "files/replace_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "base/descriptor.h"
#include "files/system_error.h"

namespace tessarel {
namespace fs = std::filesystem;
namespace {

constexpr int most_links = 40;  // as the kernel allows in one path
constexpr int name_draws = 8;
constexpr std::string_view our_mark = ".tessarel-";
constexpr std::string_view our_ending = ".tmp";

Status write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return fail(os_error_text(errno));
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return ok_status();
}

fs::path folder_of(const fs::path& target) {
  fs::path folder = target.parent_path();
  return folder.empty() ? fs::path(".") : folder;
}

std::string name_of(const fs::path& target) {
  std::string name = target.filename().string();
  if (name.empty() || name == "." || name == "..") name = "document";
  return name;
}

// 64 bits from the system's random source; a source that fails falls back
// to the library's, which still makes a name no other user can plant ahead.
std::uint64_t random_bits() {
  std::uint64_t bits = 0;
  if (::getrandom(&bits, sizeof bits, 0) == static_cast<ssize_t>(sizeof bits)) return bits;
  std::random_device source;
  return (std::uint64_t{source()} << 32) ^ source();
}

std::string random_hex() {
  static constexpr char digits[] = "0123456789abcdef";
  std::uint64_t bits = random_bits();
  std::string out(16, '0');
  for (char& c : out) {
    c = digits[bits & 0xF];
    bits >>= 4;
  }
  return out;
}

std::string temporary_name(const std::string& name) {
  return "." + name + std::string(our_mark) + random_hex() + std::string(our_ending);
}

// Whether `entry` is a temporary name this program gives to replacements
// of `name`: the 16 random hexadecimal digits of today, or the process id
// and counter ("123-4") that earlier versions used.
bool is_our_temporary_of(std::string_view entry, const std::string& name) {
  std::string prefix = "." + name + std::string(our_mark);
  if (!entry.starts_with(prefix) || !entry.ends_with(our_ending)) return false;
  std::string_view middle = entry.substr(prefix.size(), entry.size() - prefix.size() - our_ending.size());
  auto all = [](std::string_view text, auto pred) {
    if (text.empty()) return false;
    for (char c : text)
      if (!pred(c)) return false;
    return true;
  };
  auto hex = [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); };
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  if (middle.size() == 16 && all(middle, hex)) return true;
  auto dash = middle.find('-');
  return dash != std::string_view::npos && all(middle.substr(0, dash), digit) &&
         all(middle.substr(dash + 1), digit);
}

bool same_file(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Removes `entry` from the folder when it is a leftover of ours: a regular
// file (never a link, never followed), owned by this user, whose writer has
// gone (a living save holds a lock on its temporary file until the rename).
void remove_if_left_over(int folder, const char* entry) {
  Descriptor file(::openat(folder, entry, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (!file.valid()) return;
  struct stat opened{}, named{};
  if (::fstat(file.get(), &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_uid != ::geteuid()) return;
  if (::flock(file.get(), LOCK_EX | LOCK_NB) != 0) return;
  // The name must still be the file that was checked.
  if (::fstatat(folder, entry, &named, AT_SYMLINK_NOFOLLOW) != 0 || !same_file(opened, named)) return;
  ::unlinkat(folder, entry, 0);
}

// Removes the leftovers of interrupted replacements of `name`.
void remove_left_overs(int folder, const std::string& name) {
  int listing = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listing < 0) return;
  DIR* dir = ::fdopendir(listing);
  if (dir == nullptr) {
    ::close(listing);
    return;
  }
  std::vector<std::string> found;
  while (dirent* entry = ::readdir(dir))
    if (is_our_temporary_of(entry->d_name, name)) found.emplace_back(entry->d_name);
  ::closedir(dir);
  for (const auto& entry : found) remove_if_left_over(folder, entry.c_str());
}

// The name of user `user` for a sentence: the account's name, else its
// number.
std::string user_name(uid_t user) {
  std::array<char, 4096> buffer{};
  struct passwd entry{};
  struct passwd* found = nullptr;
  if (::getpwuid_r(user, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
      found->pw_name != nullptr && found->pw_name[0] != '\0')
    return found->pw_name;
  return "user " + std::to_string(user);
}

// The file a chain of links ends at (the path itself when it is no link or
// does not exist), each relative link read from the link's own folder. Each
// link is followed only where the kernel would follow it for this user.
Result<fs::path> followed(const fs::path& target) {
  fs::path path = target;
  for (int hops = 0;; ++hops) {
    struct stat details{};
    if (::lstat(path.c_str(), &details) != 0) {
      if (errno == ENOENT) return path;
      return fail(os_error_text(errno));
    }
    if (!S_ISLNK(details.st_mode)) return path;
    if (hops == most_links) return fail(os_error_text(ELOOP));
    struct stat folder{};
    if (::stat(folder_of(path).c_str(), &folder) != 0) return fail(os_error_text(errno));
    if (!may_follow_link(details, folder, ::geteuid()))
      return fail("\u201c" + path.string() + "\u201d is a link that another user (" +
                                                  user_name(details.st_uid) +
                                                  ") made in a folder anyone can write, so nothing was written "
                                                  "through it.");
    std::array<char, 4096> text{};
    ssize_t length = ::readlink(path.c_str(), text.data(), text.size());
    if (length < 0) return fail(os_error_text(errno));
    if (static_cast<std::size_t>(length) == text.size()) return fail(os_error_text(ENAMETOOLONG));
    fs::path next(std::string(text.data(), static_cast<std::size_t>(length)));
    path = next.is_absolute() ? next : folder_of(path) / next;
  }
}

// Makes the temporary file `entry` exclusively, never through a link, and
// takes its lock, so that no cleanup removes it while it is written.
// Answers the descriptor, or -errno; EEXIST when the name is taken.
int create_locked(int folder, const std::string& entry, mode_t mode) {
  for (;;) {
    Descriptor file(::openat(folder, entry.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
    if (!file.valid()) return -errno;
    if (::flock(file.get(), LOCK_EX) != 0) return -errno;
    // A cleanup of a leftover of the same name could, in theory, have
    // removed the file between its creation and the lock: then make it anew.
    struct stat opened{}, named{};
    if (::fstat(file.get(), &opened) != 0) return -errno;
    if (::fstatat(folder, entry.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && same_file(opened, named)) {
      return file.release();
    }
  }
}

struct Place {
  Descriptor folder;
  fs::path folder_path;
  std::string name;
  struct stat existing{};
  bool exists = false;
};

// Opens the folder of the file to replace and checks that it may be.
Result<Place> place_of(const fs::path& target) {
  auto real = followed(target);
  if (!real) return fail(real.error());
  Place place;
  place.folder_path = folder_of(real.value());
  place.name = real.value().filename().string();
  place.folder = Descriptor(::open(place.folder_path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!place.folder.valid()) return fail(os_error_text(errno));
  place.exists = !place.name.empty() &&
                 ::fstatat(place.folder.get(), place.name.c_str(), &place.existing, AT_SYMLINK_NOFOLLOW) == 0;
  // rename() replaces a file whatever its own permissions; a file the user
  // protected must fail as it would where a read-only file cannot be
  // replaced.
  if (place.exists && S_ISREG(place.existing.st_mode) &&
      ((place.existing.st_mode & 0222) == 0 ||
       (::faccessat(place.folder.get(), place.name.c_str(), W_OK, AT_EACCESS) != 0 && errno == EACCES)))
    return fail(os_error_text(EACCES));
  return place;
}

// Writes, flushes and renames the created temporary file `entry` of
// `temporary_folder` over the place; the lock on `file` is held until the
// rename is done.
Status finish(Place& place, int temporary_folder, const fs::path& temporary_folder_path, const std::string& entry,
              Descriptor file, std::string_view bytes, const BeforeRename& before_rename,
              std::optional<mode_t> mode = std::nullopt) {
  auto abandon = [&](int number) {
    ::unlinkat(temporary_folder, entry.c_str(), 0);
    return fail(os_error_text(number));
  };
  if (auto written = write_all(file.get(), bytes); !written) {
    ::unlinkat(temporary_folder, entry.c_str(), 0);
    return written;
  }
  if (::fsync(file.get()) != 0) return abandon(errno);
  if (mode)
    ::fchmod(file.get(), *mode);  // the umask may have taken bits away; never adds any beyond the creation's
  else if (place.exists)
    ::fchmod(file.get(), place.existing.st_mode & 07777);  // a failure keeps the default mode

  if (before_rename) before_rename(temporary_folder_path / entry);
  if (::renameat(temporary_folder, entry.c_str(), place.folder.get(), place.name.c_str()) != 0)
    return abandon(errno);
  // Makes the rename itself durable; a folder that cannot be flushed leaves
  // the file replaced anyway.
  ::fsync(place.folder.get());
  return ok_status();
}

}  // namespace

bool may_follow_link(const struct stat& link, const struct stat& folder, uid_t user) {
  const bool shared_folder = (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
  return link.st_uid == user || !shared_folder || link.st_uid == folder.st_uid;
}

fs::path temporary_path_for(const fs::path& target) { return folder_of(target) / temporary_name(name_of(target)); }

Status replace_file(const fs::path& target, std::string_view bytes, const BeforeRename& before_rename) {
  auto place = place_of(target);
  if (!place) return fail(place.error());
  Place& here = place.value();
  const std::string base = here.name.empty() ? std::string("document") : here.name;
  remove_left_overs(here.folder.get(), base);

  const mode_t mode = here.exists ? 0600 : 0666;  // the target's own bits come after writing
  for (int draw = 0; draw < name_draws; ++draw) {
    std::string entry = temporary_name(base);
    int fd = create_locked(here.folder.get(), entry, mode);
    if (fd == -EEXIST) continue;
    if (fd < 0) return fail(os_error_text(-fd));
    return finish(here, here.folder.get(), here.folder_path, entry, Descriptor(fd), bytes, before_rename);
  }
  return fail(os_error_text(EEXIST));
}

Status replace_file_through(const fs::path& target, const fs::path& temporary, std::string_view bytes,
                            const BeforeRename& before_rename, std::optional<mode_t> mode) {
  auto place = place_of(target);
  if (!place) return fail(place.error());
  Place& here = place.value();
  const fs::path temporary_folder_path = folder_of(temporary);
  Descriptor temporary_folder(::open(temporary_folder_path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!temporary_folder.valid()) return fail(os_error_text(errno));
  const std::string entry = temporary.filename().string();
  remove_if_left_over(temporary_folder.get(), entry.c_str());
  int fd = create_locked(temporary_folder.get(), entry, mode ? *mode : here.exists ? 0600 : 0666);
  if (fd < 0) return fail(os_error_text(-fd));
  return finish(here, temporary_folder.get(), temporary_folder_path, entry, Descriptor(fd), bytes, before_rename,
                mode);
}

}  // namespace tessarel
