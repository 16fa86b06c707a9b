#include "files/replace_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <string>

#include "files/system_error.h"

namespace tessarel {
namespace fs = std::filesystem;
namespace {

std::atomic<unsigned long long> temporary_counter{0};

// Closes the descriptor it holds unless released.
class Descriptor {
public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  // Closes now, reporting the outcome (a late write error can surface here).
  int close() {
    int result = ::close(fd_);
    fd_ = -1;
    return result;
  }

private:
  int fd_;
};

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

// Makes the rename itself durable: the folder's entry is flushed too. A
// folder that cannot be opened or flushed leaves the file replaced anyway.
void flush_folder(const fs::path& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

fs::path temporary_path_for(const fs::path& target) {
  std::string name = target.filename().string();
  if (name.empty() || name == "." || name == "..") name = "document";
  unsigned long long count = temporary_counter.fetch_add(1);
  return folder_of(target) /
         ("." + name + ".tessarel-" + std::to_string(::getpid()) + "-" + std::to_string(count) + ".tmp");
}

Status replace_file(const fs::path& target, std::string_view bytes, const BeforeRename& before_rename) {
  return replace_file_through(target, temporary_path_for(target), bytes, before_rename);
}

Status replace_file_through(const fs::path& target, const fs::path& temporary, std::string_view bytes,
                            const BeforeRename& before_rename) {
  struct stat existing{};
  bool exists = ::stat(target.c_str(), &existing) == 0;
  // rename() replaces a file whatever its own permissions; a file the user
  // protected must fail as it would where a read-only file cannot be
  // replaced.
  if (exists && S_ISREG(existing.st_mode) &&
      ((existing.st_mode & 0222) == 0 || (::access(target.c_str(), W_OK) != 0 && errno == EACCES)))
    return fail(os_error_text(EACCES));

  auto abandon = [&](int number) {
    ::unlink(temporary.c_str());
    return fail(os_error_text(number));
  };

  Descriptor file(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
  if (file.get() < 0) return fail(os_error_text(errno));
  if (auto written = write_all(file.get(), bytes); !written) {
    ::unlink(temporary.c_str());
    return written;
  }
  if (::fsync(file.get()) != 0) return abandon(errno);
  if (exists) ::fchmod(file.get(), existing.st_mode & 07777);  // a failure keeps the default mode
  if (file.close() != 0) return abandon(errno);

  if (before_rename) before_rename(temporary);
  if (::rename(temporary.c_str(), target.c_str()) != 0) return abandon(errno);
  flush_folder(folder_of(target));
  return ok_status();
}

}  // namespace tessarel
