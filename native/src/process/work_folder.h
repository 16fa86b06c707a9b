#pragma once
// The working folder of one run of an outside program: made by `mkdtemp`
// (mode 0700, a name no one can prepare beforehand) and removed with
// everything in it when it goes out of scope, whatever happened. A failure
// to remove it is ignored: the answer matters more.
#include <stdlib.h>
#include <sys/statvfs.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "base/result.h"

namespace tessarel {

class WorkFolder {
public:
  /// Makes `root` (with any missing parents) and in it a folder named
  /// `prefix` and six random characters. A failure is `failure` followed
  /// by the system's reason.
  static Result<WorkFolder> make(const std::filesystem::path& root, std::string_view prefix, std::string_view failure) {
    std::error_code error;
    std::filesystem::create_directories(root, error);
    if (error) return fail(std::string(failure) + error.message());
    std::string pattern = (root / (std::string(prefix) + "XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) return fail(std::string(failure) + std::strerror(errno));
    return WorkFolder(pattern);
  }

  WorkFolder(WorkFolder&& other) noexcept : path_(std::move(other.path_)) { other.path_.clear(); }
  WorkFolder(const WorkFolder&) = delete;
  WorkFolder& operator=(const WorkFolder&) = delete;
  WorkFolder& operator=(WorkFolder&&) = delete;
  ~WorkFolder() {
    if (path_.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }

  const std::filesystem::path& path() const { return path_; }

private:
  explicit WorkFolder(std::filesystem::path path) : path_(std::move(path)) {}
  std::filesystem::path path_;
};

/// Whether the disk that holds `folder` has next to no room left: less
/// than 1 MiB free for this user, or no free file entries. A run that failed
/// on such a disk failed for want of room, whatever its programs made of
/// the missing files afterwards ("No such file or directory").
inline bool has_no_room(const std::filesystem::path& folder) {
  struct statvfs disk{};
  if (::statvfs(folder.c_str(), &disk) != 0) return false;
  const unsigned long long free_bytes =
      static_cast<unsigned long long>(disk.f_bavail) * static_cast<unsigned long long>(disk.f_frsize);
  return free_bytes < (1ull << 20) || (disk.f_files != 0 && disk.f_favail == 0);
}

/// The system's temporary folder, "/tmp" when it cannot be told.
inline std::filesystem::path temporary_folder() {
  std::error_code error;
  std::filesystem::path folder = std::filesystem::temp_directory_path(error);
  return error ? std::filesystem::path("/tmp") : folder;
}

}  // namespace tessarel
