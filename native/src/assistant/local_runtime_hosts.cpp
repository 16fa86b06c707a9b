/*
 * Probes loopback TCP ports with a non-blocking connect and a bounded wait for its outcome. Ports
 * are tried one after another, so waits add up: three silent ports at 700 ms each take about 2.1 s
 * before the answer is false.
 */
#include "assistant/local_runtime_hosts.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>

#include "base/descriptor.h"

namespace tessarel {

bool loopback_accepts(std::uint16_t port, std::chrono::milliseconds limit) {
  Descriptor socket(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  if (!socket.valid()) return false;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return true;
  if (errno != EINPROGRESS) return false;
  pollfd waiting{socket.get(), POLLOUT, 0};
  int ready;
  do {
    ready = ::poll(&waiting, 1, static_cast<int>(limit.count()));
  } while (ready < 0 && errno == EINTR);
  if (ready <= 0) return false;
  // Readiness only says that the attempt has ended, and a refused connection ends it too. SO_ERROR
  // tells them apart: 0 means connected.
  int outcome = 0;
  socklen_t size = sizeof outcome;
  return ::getsockopt(socket.get(), SOL_SOCKET, SO_ERROR, &outcome, &size) == 0 && outcome == 0;
}

bool local_runtime_hosts(std::span<const std::uint16_t> ports, std::chrono::milliseconds limit) {
  for (std::uint16_t port : ports)
    if (loopback_accepts(port, limit)) return true;
  return false;
}

}  // namespace tessarel
