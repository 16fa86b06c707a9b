/*
 * Reads the end of a file through one descriptor, so the type check, the size and the bytes all
 * concern the same file.
 */
#include "process/file_tail.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tessarel {

Result<std::string> read_file_tail(const std::filesystem::path& file, std::size_t limit) {
  // Without O_NONBLOCK, opening a named pipe would wait for a writer before the type check below
  // could refuse it.
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return fail(std::strerror(errno));
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat info{};
  if (::fstat(fd, &info) != 0) return fail(std::strerror(errno));
  if (!S_ISREG(info.st_mode)) return fail("it is not a regular file");

  const off_t size = info.st_size;
  const off_t start = size > static_cast<off_t>(limit) ? size - static_cast<off_t>(limit) : 0;
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(size - start));
  char buffer[65536];
  off_t at = start;
  // The bound holds even if the file grows meanwhile; one that shrinks ends the loop at a zero
  // count.
  while (bytes.size() < limit) {
    ssize_t count = ::pread(fd, buffer, std::min(sizeof buffer, limit - bytes.size()), at);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return fail(std::strerror(errno));
    if (count == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(count));
    at += count;
  }
  if (start > 0) {
    // Continuation bytes at the cut belong to a character left out.
    std::size_t skip = 0;
    while (skip < bytes.size() && skip < 3 && (static_cast<unsigned char>(bytes[skip]) & 0xC0) == 0x80) ++skip;
    // With "é1" (C3 A9 31) and a limit of 2, the read starts at A9, which is dropped, leaving "1".
    bytes.erase(0, skip);
  }
  return bytes;
}

}  // namespace tessarel
