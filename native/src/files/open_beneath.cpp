#include "files/open_beneath.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>
#include <vector>

#include "base/descriptor.h"

namespace tessarel {

int open_beneath(int folder, const std::string& relative, int flags) {
#ifdef SYS_openat2
  open_how how{};
  how.flags = static_cast<unsigned long long>(flags | O_CLOEXEC);
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
  // The kernel answers EAGAIN when a rename or mount anywhere on the system
  // happened while it resolved a name with "..": nothing is wrong with the
  // name, so it is asked again; past a few tries the walk answers.
  for (int tries = 0; tries < 8; ++tries) {
    long fd = ::syscall(SYS_openat2, folder, relative.c_str(), &how, sizeof how);
    if (fd >= 0) return static_cast<int>(fd);
    if (errno == EAGAIN || errno == EINTR) continue;
    // Kernels before 5.6, or a sandbox that filters the call: walk instead.
    if (errno != ENOSYS && errno != EPERM && errno != E2BIG) return -errno;
    break;
  }
#endif
  return open_beneath_by_walk(folder, relative, flags);
}

int open_beneath_by_walk(int folder, const std::string& relative, int flags) {
  if (relative.empty()) return -ENOENT;
  if (relative.front() == '/') return -EXDEV;
  std::vector<std::string_view> parts;
  std::string_view rest(relative);
  while (!rest.empty()) {
    auto slash = rest.find('/');
    std::string_view part = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    if (part.empty() || part == ".") continue;
    if (part == "..") return -EXDEV;
    parts.push_back(part);
  }
  if (parts.empty()) return -EISDIR;
  Descriptor current;
  int at = folder;
  for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
    std::string part(parts[i]);
    Descriptor next(::openat(at, part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!next.valid()) return -errno;
    current = std::move(next);
    at = current.get();
  }
  std::string last(parts.back());
  int fd = ::openat(at, last.c_str(), flags | O_NOFOLLOW | O_CLOEXEC);
  return fd >= 0 ? fd : -errno;
}

}  // namespace tessarel
